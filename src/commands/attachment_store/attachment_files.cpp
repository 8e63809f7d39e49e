#include "commands/attachment_store/attachment_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <span>
#include <cerrno>

#include "store/atomic_file.hpp"
#include "store/bounded_file_read.hpp"
#include "store/storage_location.hpp"
#include "text/utf8_text.hpp"

namespace quorix::commands {

std::string attachment_display_name(std::string_view path) {
  // Components as the path rules give them: repeated and trailing separators and "." parts do not count.
  std::string_view last;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (last.empty() || last == ".." || !is_valid_utf8(last)) return "file";
  return std::string(last);
}

Result<crypto::SecretBytes> read_attachment_source(const std::string& path) {
  auto file = store::open_regular_file(path);
  if (!file) return fail(std::move(file.error()));
  // The file may change after it was opened: its size only sizes the buffer, and reading stops one byte past the
  // limit.
  crypto::SecretBytes bytes;
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file->stated_size, kAttachmentMaxBytes)) + 1);
  auto read = store::read_at_most(file->fd, kAttachmentMaxBytes + 1,
                                   [&bytes](std::span<const std::uint8_t> piece) { bytes.append(piece); });
  if (!read) return fail(std::move(read.error()));
  if (bytes.size() > kAttachmentMaxBytes) return fail(AppError::serialization("File too large (max 25 MB)"));
  if (bytes.empty()) return fail(AppError::serialization("File is empty"));
  return bytes;
}

namespace {

// Deeper than any folder a person would nest there: below it nothing is removed.
constexpr int kEmptyFolderDepthLimit = 32;

// Removes the folder `name` in `parent` when it holds nothing but folders that hold nothing, at any depth (a link
// is never followed, and a file inside keeps its folder); whether it is gone.
bool remove_empty_folder(const store::FolderHandle& parent, const std::string& name, int depth) {
  if (depth < kEmptyFolderDepthLimit) {
    if (auto folder = parent.open_child(name, false)) {
      for (const std::string& inner : store::folder_entries(*folder)) {
        (void)remove_empty_folder(*folder, inner, depth + 1);
      }
    }
  }
  return ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

std::vector<LeftInAttachments> remove_all_attachment_files(const store::FolderHandle& data_folder) {
  std::vector<LeftInAttachments> left;
  auto dir = data_folder.open_child(store::kAttachmentsDirName, false);
  if (!dir) {
    // Nothing there is nothing left; anything else at the name is reported, not followed.
    if (store::entry_exists_in(data_folder, store::kAttachmentsDirName)) {
      left.push_back({store::kAttachmentsDirName, false});
    }
    return left;
  }
  for (const std::string& name : store::folder_entries(*dir)) {
    if (store::remove_file_in(*dir, name) || remove_empty_folder(*dir, name, 0)) continue;
    const bool is_folder = store::entry_kind_in(*dir, name) == store::EntryKind::Folder;
    left.push_back({std::string(store::kAttachmentsDirName) + "/" + name, is_folder});
  }
  // An empty attachments folder that cannot go (a mount point, say) holds nothing of the old vault: it is kept.
  if (left.empty()) (void)::unlinkat(data_folder.fd(), store::kAttachmentsDirName, AT_REMOVEDIR);
  return left;
}

}  // namespace quorix::commands
