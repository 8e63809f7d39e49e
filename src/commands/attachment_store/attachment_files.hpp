// The attachment files beside the vault as the attachment commands use them: reading the file the user picked,
// storing a sealed copy and removing one. Naming, sealing and the reading rule across a change of master
// password live in attachment_rekey.hpp.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/folder_handle.hpp"
#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::uint64_t kAttachmentMaxBytes = 25ull * 1024 * 1024;

// The name shown for a picked file: its last path component; "file" when that is "..", when there is none (a
// root) or when it is not UTF-8.
std::string attachment_display_name(std::string_view path);

// The picked file's bytes. The path is opened once and never blocks (a pipe or device is refused, not waited
// on); only a regular file is read, and no more than the limit plus one byte. Refusals: the system's text,
// "File too large (max 25 MB)", "File is empty" — all `Serialization`.
Result<crypto::SecretBytes> read_attachment_source(const std::string& path);

// Writes a sealed attachment (from seal_attachment) as `<id>.bin` in `dir`: first to a temporary file of its own
// (replace_file_atomically: created exclusively, mode 0600), flushed, then renamed into place, so an attachment
// file is never seen half-written. On any failure (a full disk, say) the temporary file is removed again.
// `id_text` is the canonical text of a parsed id, never text taken from a request.
Result<void> store_attachment_file(const store::FolderHandle& dir, std::string_view id_text,
                                   std::span<const std::uint8_t> sealed_file);

// Removes the attachment's file, and a re-encrypted copy left over from an interrupted change of master
// password; a missing file or any other failure is ignored.
void remove_attachment_files(const store::FolderHandle& dir, std::string_view id_text) noexcept;

// Removes the temporary files that interrupted attachment writes left in `dir`: those of store_attachment_file
// and of a change of master password's staging, and the `<id>.tmp` files of earlier versions. The `<id>.new`
// files are never touched (the reading rule of attachment_rekey.hpp settles them), nor anything that is not
// named like an attachment's temporary file. Call it only while no attachment write to `dir` can be under way.
void remove_interrupted_attachment_writes(const store::FolderHandle& dir) noexcept;

// Removes the attachment files in `dir` (`<id>.bin`, `<id>.new`) whose id `is_named` refuses: those an add left
// when it was cut short between writing its file and saving the vault that lists it, or a removal cut short
// between that save and removing the file. A link at such a name is removed itself, never followed; anything
// not named like an attachment file stays. Call it only with the ids every vault that may still be saved in
// this folder names, while no attachment write to `dir` can be under way.
void remove_unnamed_attachment_files(const store::FolderHandle& dir,
                                     const std::function<bool(std::string_view id)>& is_named) noexcept;

// Removes every file of the attachments folder in `data_folder` (files, links and special files alike; a folder
// found there stays), then the attachments folder itself once it is empty: what an erased vault leaves behind.
// The names, relative to the data folder, of what could not be removed; nothing when there is no such folder.
std::vector<std::string> remove_all_attachment_files(const store::FolderHandle& data_folder);

}  // namespace quorix::commands
