/*
 * Hands the two file commands on to the file functions; neither uses its context, so no session
 * lock is taken here.
 */
#include "commands/export_import_commands.hpp"

#include "commands/export_import_files.hpp"

namespace quorix::commands {

Result<void> cmd_write_export_file(CommandContext&, std::string path, std::string contents) {
  return write_export_text(path, contents);
}

Result<std::string> cmd_read_import_file(CommandContext&, std::string path) { return read_import_text(path); }

}  // namespace quorix::commands
