// The requests of the authenticator (TOTP) commands (the delete uses the shared single-identifier form).
#pragma once

#include <optional>
#include <string>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

// Both secret and otpauth_url may be given or both left out; the command decides which one counts.
struct AddTotpEntryRequest {
  std::string name;
  std::optional<std::string> secret;
  std::optional<std::string> otpauth_url;
  std::optional<std::string> issuer;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<AddTotpEntryRequest>(
        "AddTotpEntryRequest",
        required("name", &AddTotpEntryRequest::name),
        optional("secret", &AddTotpEntryRequest::secret),
        optional("otpauth_url", &AddTotpEntryRequest::otpauth_url),
        optional("issuer", &AddTotpEntryRequest::issuer),
        optional("favorite", &AddTotpEntryRequest::favorite));
  }
};

// No otpauth_url: an existing entry is not re-read from a link.
struct UpdateTotpEntryRequest {
  Uuid id;
  std::optional<std::string> name;
  std::optional<std::string> secret;
  std::optional<std::string> issuer;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<UpdateTotpEntryRequest>(
        "UpdateTotpEntryRequest",
        required("id", &UpdateTotpEntryRequest::id),
        optional("name", &UpdateTotpEntryRequest::name),
        optional("secret", &UpdateTotpEntryRequest::secret),
        optional("issuer", &UpdateTotpEntryRequest::issuer),
        optional("favorite", &UpdateTotpEntryRequest::favorite));
  }
};

using DeleteTotpEntryRequest = IdRequest<"DeleteTotpEntryRequest">;

}  // namespace quorix::commands
