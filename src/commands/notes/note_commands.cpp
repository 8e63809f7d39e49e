/*
 * Lists, reads, adds, updates and deletes text notes. Each command passes a lambda to the context,
 * through read_vault for the two reads and change_vault for the three changes, and the lambda
 * calls a plain function that works on the vault alone. An add checks its fields before
 * change_vault is called; an update checks them inside it, after looking up the note.
 */
#include "commands/notes/note_commands.hpp"

#include "commands/frame/item_name_rules.hpp"
#include "commands/notes/text_note_rules.hpp"
#include "model/item_lookup.hpp"
#include "model/trash.hpp"

namespace quorix::commands {
Result<CheckedNewNote> checked_new_note(const AddTextFileRequest& request) {
  // Titles follow the entry-title rule: trimmed, 1 to 256 bytes.
  auto title = checked_entry_title(request.title);
  if (!title) return fail(std::move(title.error()));
  // Absent content is checked as an empty text, the same value add_text_file_to stores for it.
  if (auto content = check_note_content(request.content.value_or("")); !content)
    return fail(std::move(content.error()));
  // Only the trimmed title is carried on. add_text_file_to reads the content from the request
  // again, so it must be given the request that was checked here.
  return CheckedNewNote{std::move(*title)};
}

TextFileListResponse text_file_list(const Vault& vault) { return TextFileListResponse{vault.text_files}; }

std::optional<TextFile> text_file_of(const Vault& vault, const Uuid& id) {
  return item_copy(vault.text_files, id);
}

Uuid add_text_file_to(Vault& vault, CheckedNewNote note, const AddTextFileRequest& request) {
  // A folder that does not exist (any more) leaves the note outside every folder rather than failing the add.
  std::optional<Uuid> folder;
  if (request.folder_id && has_item(vault.folders, *request.folder_id)) folder = request.folder_id;
  // The clock is read once, so both time fields of a new note are equal.
  const UtcTime now = UtcTime::now();
  vault.text_files.push_back(TextFile{Uuid::generate_v4(), folder, std::move(note.title),
                                      request.content.value_or(""), note_format(request.format),
                                      request.favorite.value_or(false), now, now});
  return vault.text_files.back().id;
}

Result<void> update_text_file_in(Vault& vault, const UpdateTextFileRequest& request) {
  TextFile* note = find_item(vault.text_files, request.id);
  if (!note) return fail(AppError::not_found());
  // The trimmed title waits here until the content has passed too; writing it at once would leave
  // a renamed note behind when the content is too large.
  std::optional<std::string> title;
  if (request.title) {
    auto checked = checked_entry_title(*request.title);
    if (!checked) return fail(std::move(checked.error()));
    title = std::move(*checked);
  }
  if (request.content) {
    if (auto content = check_note_content(*request.content); !content) return fail(std::move(content.error()));
  }
  if (title) note->title = std::move(*title);
  // Content that is given but empty clears the note's text.
  if (request.content) note->content = *request.content;
  if (request.favorite) note->favorite = *request.favorite;
  // The test matters: note_format turns an absent format into "plain", so calling it regardless
  // would reset a markdown note on every update that names no format.
  if (request.format) note->format = note_format(request.format);
  // Reached even when the request holds only an id, so such an update still moves the time.
  note->updated_at = UtcTime::now();
  return {};
}

void delete_text_file_from(Vault& vault, const Uuid& id) {
  delete_into_trash(vault, vault.text_files, id, TrashItemType::TextFile, text_file_to_value);
}


Result<TextFileListResponse> cmd_list_text_files(CommandContext& context) {
  return context.read_vault([](const store::Session& s) -> Result<TextFileListResponse> {
    return text_file_list(s.vault);
  });
}

Result<std::optional<TextFile>> cmd_get_text_file(CommandContext& context, Uuid id) {
  return context.read_vault([&](const store::Session& s) -> Result<std::optional<TextFile>> {
    return text_file_of(s.vault, id);
  });
}

Result<Uuid> cmd_add_text_file(CommandContext& context, AddTextFileRequest request) {
  // Title and content are checked before the lock: a bad note is refused even with no vault open.
  auto checked = checked_new_note(request);
  if (!checked) return fail(std::move(checked.error()));
  return context.change_vault([&](store::Session& s) -> Result<Uuid> {
    // The checked title is moved out, so this lambda can do its work only once.
    return add_text_file_to(s.vault, std::move(*checked), request);
  });
}

Result<void> cmd_update_text_file(CommandContext& context, UpdateTextFileRequest request) {
  return context.change_vault([&](store::Session& s) { return update_text_file_in(s.vault, request); });
}

Result<void> cmd_delete_text_file(CommandContext& context, DeleteTextFileRequest request) {
  return context.change_vault([&](store::Session& s) -> Result<void> {
    // The call returns nothing, so this step does not tell the caller whether the id named a note.
    delete_text_file_from(s.vault, request.id);
    return {};
  });
}

}  // namespace quorix::commands
