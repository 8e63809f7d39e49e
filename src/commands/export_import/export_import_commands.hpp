// Moving vault data out of the program and into it as plain text: the export, the two file commands of the
// export and import dialogs, and the import of entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/export_import/export_import_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/encoded_answer.hpp"

namespace quorix::commands {

// The open vault as indented JSON. Entry passwords are left out unless the request says redact_passwords false.
Result<EncodedAnswer> cmd_export_vault(CommandContext& context, std::optional<ExportVaultRequest> request);

// Writes `contents` to the file the user chose in the save dialog (created owner-only, or cut and replaced).
Result<void> cmd_write_export_file(CommandContext& context, std::string path, std::string contents);

// The text of the file the user picked in the open dialog: a regular file of at most 64 MiB, valid UTF-8.
Result<std::string> cmd_read_import_file(CommandContext& context, std::string path);

// Appends the entries of JSON text holding an array `entries` as new entries, saves, and answers how many.
Result<std::uint64_t> cmd_import_vault(CommandContext& context, std::string_view data);

}  // namespace quorix::commands
