// The attachment files beside the vault as the attachment commands use them: reading the file the user picked,
// and emptying the folder of an erased vault. Naming, sealing and the reading rule across a change of master
// password live in attachment_rekey.hpp; storing and removing a file in step with the saved vault in
// attachment_save_steps.hpp.
#pragma once

#include <cstdint>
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

// What an emptying of the attachments folder could not remove: its name relative to the data folder, and whether
// it is a folder (one holding something that cannot be removed, or one that cannot go itself).
struct LeftInAttachments {
  std::string name;
  bool is_folder = false;
};

// Removes every file of the attachments folder in `data_folder` (files, links and special files alike) and every
// folder there that holds nothing but empty folders, then the attachments folder itself once it is empty: what an
// erased vault leaves behind. An empty attachments folder that cannot be removed (a mount point) stays, and is
// nothing left. What could not be removed is listed; nothing when there is no such folder.
std::vector<LeftInAttachments> remove_all_attachment_files(const store::FolderHandle& data_folder);

}  // namespace quorix::commands
