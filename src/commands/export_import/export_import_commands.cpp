#include "commands/export_import/export_import_commands.hpp"

#include <cstddef>

#include "commands/export_import/entry_import.hpp"
#include "commands/export_import/export_import_files.hpp"
#include "commands/export_import/export_redaction.hpp"
#include "commands/frame/answer_encoding.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {

Result<EncodedAnswer> cmd_export_vault(CommandContext& context, std::optional<ExportVaultRequest> request) {
  trace::trace_command("export_vault", "export vault");
  // Passwords are left out unless the caller says, in so many words, to keep them.
  const bool redact = !(request && request->redact_passwords == false);
  // The answer is the text as a JSON string: written once, from the vault itself, and quoted where it lies. An
  // indented vault grows by about a tenth when quoted (the quotation marks of its keys and texts, its line ends).
  constexpr std::size_t kQuotingRoomPerThousand = 250;
  return context.read_vault([&](const store::Session& session) -> Result<EncodedAnswer> {
    return EncodedAnswer{quoted_in_place(export_text(session.vault, redact, kQuotingRoomPerThousand))};
  });
}

Result<void> cmd_write_export_file(CommandContext&, std::string path, std::string contents) {
  return write_export_text(path, contents);
}

Result<std::string> cmd_read_import_file(CommandContext&, std::string path) { return read_import_text(path); }

Result<std::uint64_t> cmd_import_vault(CommandContext& context, std::string_view data) {
  trace::trace_command("import_vault", "import vault");
  // Malformed text is reported before the lock, so also while the vault is locked.
  auto entries = read_import_entries(data);
  if (!entries) return fail(std::move(entries.error()));
  return context.change_vault([&](store::Session& session) -> Result<std::uint64_t> {
    return append_imported_entries(session.vault, std::move(*entries));
  });
}

}  // namespace quorix::commands
