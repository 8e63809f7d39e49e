#include "crypto/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "crypto/storage_location.hpp"

namespace quorix::crypto {

namespace {

AppError last_os_error() { return map_io_error(std::error_code(errno, std::system_category())); }

// Closes on every way out; an explicit close() reports the error that a final close may carry.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  Result<void> close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(last_os_error());
    return {};
  }

 private:
  int fd_;
};

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> sync_directory(const std::filesystem::path& dir) {
  FileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(last_os_error());
  if (::fsync(fd.get()) != 0) return fail(last_os_error());
  return fd.close();
}

}  // namespace

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return fail(last_os_error());
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(last_os_error());
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0));
  std::uint8_t chunk[65536];
  while (true) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

Result<void> replace_file_atomically(const std::filesystem::path& path, const std::filesystem::path& temp_path,
                                     std::span<const std::uint8_t> bytes) {
  FileDescriptor fd(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.valid()) return fail(last_os_error());
  // A temporary file left by an earlier attempt keeps its mode when truncated; the vault is for its owner only.
  if (::fchmod(fd.get(), 0600) != 0) return fail(last_os_error());
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  if (::fsync(fd.get()) != 0) return fail(last_os_error());
  if (auto closed = fd.close(); !closed) return closed;
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail(last_os_error());
  return sync_directory(path.parent_path());
}

}  // namespace quorix::crypto
