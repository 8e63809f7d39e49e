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

namespace quorix::crypto {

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

Result<void> sync_directory(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(os_error(errno));
  if (::fsync(fd.get()) != 0) return fail(os_error(errno));
  return fd.close();
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The temporary file of one replacement: removed on every way out unless it has been renamed into place.
class TempFile {
 public:
  static Result<TempFile> create(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
      std::filesystem::path path = replacement_temp_path(target);
      // O_EXCL: a new file or nothing; O_NOFOLLOW: never through a link someone put at the name.
      UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
      if (fd.valid()) return TempFile(std::move(path), std::move(fd));
      if (errno != EEXIST) return fail(os_error(errno));
    }
    return fail(os_error(EEXIST));
  }
  TempFile(TempFile&& other) noexcept
      : path_(std::move(other.path_)), fd_(std::move(other.fd_)), placed_(std::exchange(other.placed_, true)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    if (!placed_) ::unlink(path_.c_str());
  }

  const std::filesystem::path& path() const { return path_; }
  UniqueFd& fd() { return fd_; }
  void placed() { placed_ = true; }

 private:
  TempFile(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::filesystem::path path_;
  UniqueFd fd_;
  bool placed_ = false;
};

}  // namespace

Result<FileReader> FileReader::open(const std::filesystem::path& path, std::uint64_t max_size) {
  auto file = open_regular_file(path, FinalLink::Refuse);
  if (!file) return fail(std::move(file.error()));
  if (file->stated_size > max_size) return fail(too_large());
  return FileReader(std::move(file->fd), max_size);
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

std::filesystem::path replacement_temp_path(const std::filesystem::path& target) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string name = target.filename().string();
  std::string temp = ".";
  temp.append(name, 0, std::min(name.size(), kTempTargetBytes));
  temp += '.';
  std::array<std::uint8_t, kTempRandomDigits / 2> random{};
  random_bytes(random);
  for (const std::uint8_t b : random) {
    temp += kDigits[b >> 4];
    temp += kDigits[b & 0x0F];
  }
  temp += kTempSuffix;
  return target.parent_path() / temp;
}

std::optional<std::string_view> replacement_temp_target(std::string_view name) {
  // "." target "." 16 hex ".tmp", with a target of at least one byte.
  constexpr std::size_t kTail = 1 + kTempRandomDigits + kTempSuffix.size();
  if (name.size() < 1 + 1 + kTail || name.front() != '.' || !name.ends_with(kTempSuffix)) return std::nullopt;
  const std::string_view tail = name.substr(name.size() - kTail);
  if (tail.front() != '.' || !std::ranges::all_of(tail.substr(1, kTempRandomDigits), is_lower_hex)) return std::nullopt;
  return name.substr(1, name.size() - 1 - kTail);
}

void remove_leftover_files(const std::filesystem::path& dir,
                           const std::function<bool(std::string_view name)>& is_leftover) noexcept {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  const int dir_fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !is_leftover(name)) continue;
    // unlinkat without AT_REMOVEDIR removes files, links, FIFOs and device nodes, never a folder.
    ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(listing);
}

Result<void> replace_file_atomically(const std::filesystem::path& path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
  auto temp = TempFile::create(path);
  if (!temp) return fail(std::move(temp.error()));
  // The mode of a new file is cut by the umask; the owner must still be able to read it back.
  if (::fchmod(temp->fd().get(), 0600) != 0) return fail(os_error(errno));
  for (const auto part : parts) {
    if (auto written = write_all(temp->fd().get(), part); !written) return written;
  }
  if (::fsync(temp->fd().get()) != 0) return fail(os_error(errno));
  if (auto closed = temp->fd().close(); !closed) return closed;
  if (::rename(temp->path().c_str(), path.c_str()) != 0) return fail(os_error(errno));
  temp->placed();
  return sync_directory(path.parent_path());
}

}  // namespace quorix::crypto
