// The requests of the backup-code commands (the delete uses the shared single-identifier form).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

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

using DeleteBackupCodeEntryRequest = IdRequest<"DeleteBackupCodeEntryRequest">;

}  // namespace quorix::commands
