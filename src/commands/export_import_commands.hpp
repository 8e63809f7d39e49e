// Moving vault data out of the program and into it as plain text: the export, the two file commands of the
// export and import dialogs, and the import of entries.
#pragma once

#include <string>

#include "commands/command_context.hpp"

namespace quorix::commands {

// Writes `contents` to the file the user chose in the save dialog (created owner-only, or cut and replaced).
Result<void> cmd_write_export_file(CommandContext& context, std::string path, std::string contents);

// The text of the file the user picked in the open dialog: a regular file of at most 64 MiB, valid UTF-8.
Result<std::string> cmd_read_import_file(CommandContext& context, std::string path);

}  // namespace quorix::commands
