// The requests of the authenticator (TOTP) and backup-code commands (the deletes use the shared
// single-identifier form).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/request_fields.hpp"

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

// Codes arrive as plain texts; used marks are never taken from the page.
struct AddBackupCodeEntryRequest {
  std::string name;
  std::optional<std::string> issuer;
  std::vector<std::string> codes;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<AddBackupCodeEntryRequest>(
        "AddBackupCodeEntryRequest",
        required("name", &AddBackupCodeEntryRequest::name),
        optional("issuer", &AddBackupCodeEntryRequest::issuer),
        required("codes", &AddBackupCodeEntryRequest::codes),
        optional("favorite", &AddBackupCodeEntryRequest::favorite));
  }
};

struct UpdateBackupCodeEntryRequest {
  Uuid id;
  std::optional<std::string> name;
  std::optional<std::string> issuer;
  std::optional<std::vector<std::string>> codes;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<UpdateBackupCodeEntryRequest>(
        "UpdateBackupCodeEntryRequest",
        required("id", &UpdateBackupCodeEntryRequest::id),
        optional("name", &UpdateBackupCodeEntryRequest::name),
        optional("issuer", &UpdateBackupCodeEntryRequest::issuer),
        optional("codes", &UpdateBackupCodeEntryRequest::codes),
        optional("favorite", &UpdateBackupCodeEntryRequest::favorite));
  }
};

// The index is not compared with the list here; the command does that.
struct MarkBackupCodeUsedRequest {
  Uuid id;
  json::Index index;

  static auto schema() {
    return json::record<MarkBackupCodeUsedRequest>(
        "MarkBackupCodeUsedRequest",
        required("id", &MarkBackupCodeUsedRequest::id),
        required("index", &MarkBackupCodeUsedRequest::index));
  }
};

}  // namespace quorix::commands
