// The request of the export (the file commands and the import take plain texts).
#pragma once

#include <optional>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

// The whole record may be absent too (the argument is optional for export_vault).
struct ExportVaultRequest {
  std::optional<bool> redact_passwords;

  static auto schema() {
    return json::record<ExportVaultRequest>(
        "ExportVaultRequest",
        optional("redact_passwords", &ExportVaultRequest::redact_passwords));
  }
};

}  // namespace quorix::commands
