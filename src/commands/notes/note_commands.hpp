// The text-note commands: free texts of up to 512 KiB with a title, a format and an optional folder.
#pragma once

#include <optional>
#include <vector>

#include "commands/frame/command_context.hpp"
#include "commands/notes/note_requests.hpp"
#include "model/app_error.hpp"
#include "model/text_file.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// The answer of list_text_files: every note in full.
struct TextFileListResponse {
  std::vector<TextFile> text_files;

  static auto schema() {
    return json::record<TextFileListResponse>("TextFileListResponse",
                                              required("text_files", &TextFileListResponse::text_files));
  }
};

// The title and content an add stores, checked before the session is locked.
struct CheckedNewNote {
  std::string title;
};
Result<CheckedNewNote> checked_new_note(const AddTextFileRequest& request);

// The vault side of each command, on the open vault; the commands below add the lock and the save.
TextFileListResponse text_file_list(const Vault& vault);
std::optional<TextFile> text_file_of(const Vault& vault, const Uuid& id);
Uuid add_text_file_to(Vault& vault, CheckedNewNote note, const AddTextFileRequest& request);
// Every given field is checked before any is changed.
Result<void> update_text_file_in(Vault& vault, const UpdateTextFileRequest& request);
void delete_text_file_from(Vault& vault, const Uuid& id);

Result<TextFileListResponse> cmd_list_text_files(CommandContext& context);
Result<std::optional<TextFile>> cmd_get_text_file(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_text_file(CommandContext& context, AddTextFileRequest request);
Result<void> cmd_update_text_file(CommandContext& context, UpdateTextFileRequest request);
Result<void> cmd_delete_text_file(CommandContext& context, DeleteTextFileRequest request);

}  // namespace quorix::commands
