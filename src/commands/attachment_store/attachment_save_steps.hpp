// Attachment files in step with the saved vault.
//
// Another copy of the vault may name files in the attachments folder: a `vault.bin` restored alone from a backup,
// or one a file-sync tool delivers after the folder. So no file some saved vault may name is ever removed on the
// grounds that the vault just read does not name it. Instead a file's name says whether the saved vault has
// caught up with it:
// - an add writes its file as `<id>.unsaved`, and renames it to `<id>.bin` only once the vault naming it is
//   saved; one no saved vault has ever named keeps the `.unsaved` name;
// - a delete renames the files to `<name>.deleted` before the save that drops the record, and removes them once
//   that save succeeded; a failed save puts them back.
// An unlock finishes what a kill cut short: a waiting file the vault names gets its name back (or its final
// name), and one it does not name goes. A whole `<id>.bin` (or a re-encrypted `<id>.new`) stays whatever the
// vault names.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/frame/vault_rollback.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"
#include "store/folder_handle.hpp"

namespace quorix::commands {

// `<file name>.deleted`: an attachment file set aside by a delete whose save has not finished.
std::string set_aside_name(std::string_view file_name);

// Writes the sealed file of a new attachment, whole and flushed, as `<id>.unsaved` in the attachments folder of
// `data_folder`, and registers on `rollback` what happens to it: it is renamed to `<id>.bin` once the vault that
// names it is saved, and removed should the change not be saved, unless the failed save had already replaced the
// vault file (the file may then be named there: the next unlock settles it). `id_text` is the canonical text of
// a parsed id.
Result<void> store_new_attachment_file(const store::FolderHandle& data_folder, std::string_view id_text,
                                       std::span<const std::uint8_t> sealed_file, VaultRollback<Vault>& rollback);

// Sets aside the files of the attachments `id_texts` before a save that drops their records, and registers on
// `rollback` that they are removed once the vault is saved, and put back should the change not be saved. A
// missing attachments folder or file is nothing to set aside; a file that cannot be set aside fails the call
// (with the system's text) with every file of this call put back.
Result<void> set_aside_attachment_files(const store::FolderHandle& data_folder,
                                        const std::vector<std::string>& id_texts, VaultRollback<Vault>& rollback);

// Removes the temporary files that interrupted attachment writes left in the attachments folder `dir`: those of
// an add, of a change of master password's staging, and the `<id>.tmp` files of earlier versions. Call it only
// while no attachment write to `dir` can be under way.
void remove_interrupted_attachment_writes(const store::FolderHandle& dir) noexcept;

// Finishes in `dir` what kills left between a file's write and the vault's save: an `<id>.unsaved` or a
// set-aside file whose id `is_named` accepts takes its name (`<id>.bin`, or the name it was set aside from),
// never over a file already there; one whose id it refuses is removed. A link at an attachment file's name that
// no record names is removed, never followed; whole files at the names `<id>.bin` and `<id>.new` stay, and so
// does anything not named like an attachment file. Call it only with the ids of the vault just read, while no
// attachment write to `dir` can be under way.
void settle_attachment_files(const store::FolderHandle& dir,
                             const std::function<bool(std::string_view id)>& is_named) noexcept;

}  // namespace quorix::commands
