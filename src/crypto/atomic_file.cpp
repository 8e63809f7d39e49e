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

Result<FileReader> FileReader::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(last_os_error());
  return FileReader(fd);
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> FileReader::read_into(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + filled, out.size() - filled, static_cast<off_t>(offset + filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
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
  if (::fstat(fd_, &info) != 0) return fail(last_os_error());
  const auto size = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);
  // Sized from the metadata and read in place; a file that grows meanwhile is still read to its end.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size > offset ? size - offset : 0) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    auto got = read_into(offset + filled, std::span(bytes).subspan(filled));
    if (!got) return fail(std::move(got.error()));
    filled += *got;
    if (filled < bytes.size()) break;  // short read: the end of the file
  }
  bytes.resize(filled);
  return bytes;
}

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
  auto reader = FileReader::open(path);
  if (!reader) return fail(std::move(reader.error()));
  return reader->read_from(0);
}

Result<void> replace_file_atomically(const std::filesystem::path& path, const std::filesystem::path& temp_path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
  FileDescriptor fd(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.valid()) return fail(last_os_error());
  // A temporary file left by an earlier attempt keeps its mode when truncated; the vault is for its owner only.
  if (::fchmod(fd.get(), 0600) != 0) return fail(last_os_error());
  for (const auto part : parts) {
    if (auto written = write_all(fd.get(), part); !written) return written;
  }
  if (::fsync(fd.get()) != 0) return fail(last_os_error());
  if (auto closed = fd.close(); !closed) return closed;
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail(last_os_error());
  return sync_directory(path.parent_path());
}

}  // namespace quorix::crypto
