#include "commands/attachment_store/attachment_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <span>
#include <cerrno>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "store/atomic_file.hpp"
#include "store/bounded_file_read.hpp"
#include "store/storage_location.hpp"
#include "model/uuid.hpp"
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

// The canonical text of an attachment id: what attachment file names are made of.
bool is_id_text(std::string_view text) {
  auto id = Uuid::parse(text);
  return id && id->to_string() == text;
}

// `<id><extension>` for an attachment id.
bool is_id_with(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && name.ends_with(extension) &&
         is_id_text(name.substr(0, name.size() - extension.size()));
}

bool is_interrupted_write(std::string_view name) {
  if (is_id_with(name, ".tmp")) return true;  // the fixed temporary name of earlier versions
  const auto target = store::replacement_temp_target(name);
  return target && (is_id_with(*target, ".bin") || is_id_with(*target, ".new"));
}

// The id of an attachment's file or of its re-encrypted copy; nothing for any other name.
std::optional<std::string_view> attachment_file_id(std::string_view name) {
  for (const std::string_view extension : {std::string_view(".bin"), std::string_view(".new")}) {
    if (is_id_with(name, extension)) return name.substr(0, name.size() - extension.size());
  }
  return std::nullopt;
}

}  // namespace

Result<void> store_attachment_file(const store::FolderHandle& dir, std::string_view id_text,
                                   std::span<const std::uint8_t> sealed_file) {
  return store::replace_file_atomically(dir, attachment_file_name(id_text), {sealed_file});
}

void remove_attachment_files(const store::FolderHandle& dir, std::string_view id_text) noexcept {
  (void)store::remove_file_in(dir, attachment_file_name(id_text));
  (void)store::remove_file_in(dir, attachment_pending_name(id_text));
}

void remove_interrupted_attachment_writes(const store::FolderHandle& dir) noexcept {
  store::remove_leftover_files(dir, is_interrupted_write);
}

void remove_unnamed_attachment_files(const store::FolderHandle& dir,
                                     const std::function<bool(std::string_view id)>& is_named) noexcept {
  store::remove_leftover_files(dir, [&](std::string_view name) {
    const auto id = attachment_file_id(name);
    return id && !is_named(*id);
  });
}

std::vector<std::string> remove_all_attachment_files(const store::FolderHandle& data_folder) {
  std::vector<std::string> left;
  auto dir = data_folder.open_child(store::kAttachmentsDirName, false);
  if (!dir) {
    // Nothing there is nothing left; anything else at the name is reported, not followed.
    if (store::entry_exists_in(data_folder, store::kAttachmentsDirName)) left.emplace_back(store::kAttachmentsDirName);
    return left;
  }
  for (const std::string& name : store::folder_entries(*dir)) {
    if (!store::remove_file_in(*dir, name)) left.push_back(std::string(store::kAttachmentsDirName) + "/" + name);
  }
  if (left.empty() && ::unlinkat(data_folder.fd(), store::kAttachmentsDirName, AT_REMOVEDIR) != 0 && errno != ENOENT) {
    left.emplace_back(store::kAttachmentsDirName);
  }
  return left;
}

}  // namespace quorix::commands
