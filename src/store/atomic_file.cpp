#include "store/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "store/bounded_file_read.hpp"
#include "crypto/random.hpp"
#include "store/storage_location.hpp"
#include "store/unique_fd.hpp"

namespace quorix::store {

namespace {

constexpr std::size_t kTempTargetBytes = 200;  // with the rest of the name, well below the 255 a name may have
constexpr std::size_t kTempRandomDigits = 16;
constexpr std::string_view kTempSuffix = ".tmp";
// Each try draws 64 fresh random bits; a name already there is simply skipped.
constexpr int kTempNameTries = 16;

AppError too_large() { return AppError::serialization("file too large"); }

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(os_error(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The temporary file of one replacement, in the target's own open folder: removed on every way out unless it has
// been renamed into place.
class TempFile {
 public:
  static Result<TempFile> create(const FolderHandle& folder, std::string_view target_name) {
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
      std::string name = replacement_temp_name(target_name);
      // O_EXCL: a new file or nothing; O_NOFOLLOW: never through a link someone put at the name.
      UniqueFd fd(::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                           0600));
      if (fd.valid()) return TempFile(folder.fd(), std::move(name), std::move(fd));
      if (errno != EEXIST) return fail(folder_write_error(folder, errno));
    }
    return fail(os_error(EEXIST));
  }
  TempFile(TempFile&& other) noexcept
      : folder_fd_(other.folder_fd_), name_(std::move(other.name_)), fd_(std::move(other.fd_)),
        placed_(std::exchange(other.placed_, true)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    if (!placed_) ::unlinkat(folder_fd_, name_.c_str(), 0);
  }

  const std::string& name() const { return name_; }
  UniqueFd& fd() { return fd_; }
  void placed() { placed_ = true; }

 private:
  TempFile(int folder_fd, std::string name, UniqueFd fd) : folder_fd_(folder_fd), name_(std::move(name)), fd_(std::move(fd)) {}
  int folder_fd_;  // borrowed from the caller's folder, which outlives this file
  std::string name_;
  UniqueFd fd_;
  bool placed_ = false;
};

}  // namespace

Result<FileInFolder> open_folder_of(const std::filesystem::path& path) {
  if (auto text = check_path_text(path); !text) return fail(std::move(text.error()));
  auto folder = FolderHandle::open(path.parent_path());
  if (!folder) return fail(std::move(folder.error()));
  return FileInFolder{std::move(*folder), path.filename().string()};
}

Result<FileReader> FileReader::checked(Result<OpenRegularFile> file, std::uint64_t max_size) {
  if (!file) return fail(std::move(file.error()));
  if (file->stated_size > max_size) return fail(too_large());
  return FileReader(std::move(file->fd), max_size);
}

Result<FileReader> FileReader::open(const std::filesystem::path& path, std::uint64_t max_size) {
  return checked(open_regular_file(path, FinalLink::Refuse), max_size);
}

Result<FileReader> FileReader::open(const FolderHandle& folder, std::string_view name, std::uint64_t max_size) {
  return checked(open_regular_file_in(folder, name), max_size);
}

Result<std::size_t> FileReader::read_into(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = ::pread(fd_.get(), out.data() + filled, out.size() - filled, static_cast<off_t>(offset + filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(os_error(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

Result<std::vector<std::uint8_t>> FileReader::read_at(std::uint64_t offset, std::size_t count) const {
  std::vector<std::uint8_t> bytes(count);
  auto filled = read_into(offset, bytes);
  if (!filled) return fail(std::move(filled.error()));
  bytes.resize(*filled);
  return bytes;
}

Result<std::vector<std::uint8_t>> FileReader::read_from(std::uint64_t offset) const {
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) return fail(os_error(errno));
  const auto size = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);
  if (size > max_size_) return fail(too_large());
  // At most one byte past the limit is read: enough to tell a file that grew beyond it.
  const std::uint64_t allowed = max_size_ > offset ? max_size_ - offset : 0;
  // Sized from the metadata and read in place; a file that grows meanwhile is still read to its end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > offset ? size - offset : 0) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      if (filled > allowed) return fail(too_large());
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() * 2, allowed + 1)));
    }
    auto got = read_into(offset + filled, std::span(bytes).subspan(filled));
    if (!got) return fail(std::move(got.error()));
    filled += *got;
    if (filled < bytes.size()) break;  // short read: the end of the file
  }
  if (filled > allowed) return fail(too_large());
  bytes.resize(filled);
  return bytes;
}

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path, std::uint64_t max_size) {
  auto reader = FileReader::open(path, max_size);
  if (!reader) return fail(std::move(reader.error()));
  return reader->read_from(0);
}

Result<std::vector<std::uint8_t>> read_whole_file(const FolderHandle& folder, std::string_view name,
                                                  std::uint64_t max_size) {
  auto reader = FileReader::open(folder, name, max_size);
  if (!reader) return fail(std::move(reader.error()));
  return reader->read_from(0);
}

std::filesystem::path replacement_temp_path(const std::filesystem::path& target) {
  return target.parent_path() / replacement_temp_name(target.filename().string());
}

std::string replacement_temp_name(std::string_view name) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string temp = ".";
  temp.append(name, 0, std::min(name.size(), kTempTargetBytes));
  temp += '.';
  std::array<std::uint8_t, kTempRandomDigits / 2> random{};
  crypto::random_bytes(random);
  for (const std::uint8_t b : random) {
    temp += kDigits[b >> 4];
    temp += kDigits[b & 0x0F];
  }
  temp += kTempSuffix;
  return temp;
}

std::optional<std::string_view> replacement_temp_target(std::string_view name) {
  // "." target "." 16 hex ".tmp", with a target of at least one byte.
  constexpr std::size_t kTail = 1 + kTempRandomDigits + kTempSuffix.size();
  if (name.size() < 1 + 1 + kTail || name.front() != '.' || !name.ends_with(kTempSuffix)) return std::nullopt;
  const std::string_view tail = name.substr(name.size() - kTail);
  if (tail.front() != '.' || !std::ranges::all_of(tail.substr(1, kTempRandomDigits), is_lower_hex)) return std::nullopt;
  return name.substr(1, name.size() - 1 - kTail);
}

std::vector<std::string> folder_entries(const FolderHandle& dir) {
  std::vector<std::string> names;
  // The listing gets a descriptor of its own (with its own reading position): closedir closes it, and the
  // folder's own stays open.
  UniqueFd listed(::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listed.valid()) return names;
  DIR* listing = ::fdopendir(listed.get());
  if (listing == nullptr) return names;
  listed.release();  // the listing owns it now
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

void remove_leftover_files(const FolderHandle& dir,
                           const std::function<bool(std::string_view name)>& is_leftover) noexcept {
  for (const std::string& name : folder_entries(dir)) {
    // unlinkat without AT_REMOVEDIR removes files, links, FIFOs and device nodes, never a folder.
    if (is_leftover(name)) ::unlinkat(dir.fd(), name.c_str(), 0);
  }
}

Result<bool> remove_file_in(const FolderHandle& folder, std::string_view name) {
  const std::string entry(name);
  if (::unlinkat(folder.fd(), entry.c_str(), 0) == 0) return true;
  if (errno == ENOENT) return false;
  return fail(folder_write_error(folder, errno));
}

bool entry_exists_in(const FolderHandle& folder, std::string_view name) noexcept {
  const std::string entry(name);
  struct stat info {};
  return ::fstatat(folder.fd(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

Result<void> rename_in(const FolderHandle& folder, std::string_view from, std::string_view to) {
  const std::string source(from), target(to);
  if (::renameat(folder.fd(), source.c_str(), folder.fd(), target.c_str()) != 0) {
    return fail(folder_write_error(folder, errno));
  }
  return {};
}

Result<void> rename_without_replacing_in(const FolderHandle& folder, std::string_view from, std::string_view to) {
  auto renamed = rename_without_replacing_at(folder.fd(), std::string(from), std::string(to));
  if (!renamed) return fail(folder_write_error(folder, renamed.error().value()));
  if (!*renamed) return fail(folder_write_error(folder, EEXIST));
  return {};
}

std::expected<bool, std::error_code> rename_without_replacing_at(int folder_fd, const std::string& from,
                                                                 const std::string& to) {
  const auto system_fail = [](int code) { return std::unexpected(std::error_code(code, std::system_category())); };
  if (::renameat2(folder_fd, from.c_str(), folder_fd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) return system_fail(errno);
  // No such rename on this file system: a hard link is refused for a taken name just the same.
  if (::linkat(folder_fd, from.c_str(), folder_fd, to.c_str(), 0) == 0) {
    ::unlinkat(folder_fd, from.c_str(), 0);
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP) return system_fail(errno);
  // Nor hard links (some FUSE file systems): the name is looked at, then taken by a plain rename.
  struct stat info {};
  if (::fstatat(folder_fd, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return false;
  if (::renameat(folder_fd, from.c_str(), folder_fd, to.c_str()) != 0) return system_fail(errno);
  return true;
}

std::optional<EntryIdentity> entry_identity_in(const FolderHandle& folder, std::string_view name) noexcept {
  const std::string entry(name);
  struct stat info {};
  if (::fstatat(folder.fd(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return EntryIdentity{info.st_dev, info.st_ino};
}

EntryKind entry_kind_in(const FolderHandle& folder, std::string_view name) noexcept {
  const std::string entry(name);
  struct stat info {};
  if (::fstatat(folder.fd(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Missing;
  if (S_ISREG(info.st_mode)) return EntryKind::RegularFile;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

Result<void> replace_file_atomically(const std::filesystem::path& path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
  auto place = open_folder_of(path);
  if (!place) return fail(std::move(place.error()));
  return replace_file_atomically(place->folder, place->name, parts);
}

Result<void> replace_file_atomically(const FolderHandle& folder, std::string_view name,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
  auto temp = TempFile::create(folder, name);
  if (!temp) return fail(std::move(temp.error()));
  // The mode of a new file is cut by the umask; the owner must still be able to read it back.
  if (::fchmod(temp->fd().get(), 0600) != 0) return fail(os_error(errno));
  for (const auto part : parts) {
    if (auto written = write_all(temp->fd().get(), part); !written) return written;
  }
  if (::fsync(temp->fd().get()) != 0) return fail(os_error(errno));
  if (auto closed = temp->fd().close(); !closed) return closed;
  if (auto renamed = rename_in(folder, temp->name(), name); !renamed) return renamed;
  temp->placed();
  return folder.sync();
}

}  // namespace quorix::store
