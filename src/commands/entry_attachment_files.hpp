// Removing the encrypted files of a deleted entry's attachments from the attachments folder.
#pragma once

#include <filesystem>
#include <vector>

#include "model/uuid.hpp"

namespace quorix::commands {

// Removes `<id>.bin` for each id from `dir`, in order. A file that cannot be removed (already gone, no right) is
// skipped: the entry is deleted all the same, and such a file is named by no record any more.
void remove_entry_attachment_files(const std::filesystem::path& dir, const std::vector<Uuid>& attachment_ids);

}  // namespace quorix::commands
