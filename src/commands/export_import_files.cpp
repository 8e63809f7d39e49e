#include "commands/export_import_files.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/utf8_text.hpp"
#include "crypto/storage_location.hpp"

namespace quorix::commands {
namespace {

AppError io_error(int code) { return crypto::map_io_error(std::error_code(code, std::system_category())); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now so that a failing close is reported.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

}  // namespace

Result<void> write_export_text(const std::string& path, std::string_view contents) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(io_error(errno));
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd.get(), contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(io_error(errno));
    }
    if (n == 0) return fail(AppError::serialization("failed to write whole buffer"));
    written += static_cast<std::size_t>(n);
  }
  if (fd.close() != 0) return fail(io_error(errno));
  return {};
}

Result<std::string> read_import_text(const std::string& path) {
  // Non-blocking open, so that a pipe or a device the user picked cannot hold the command; only regular files
  // are read, and their size is checked on the open file itself.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return fail(io_error(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(io_error(errno));
  if (S_ISDIR(info.st_mode)) return fail(io_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(AppError::serialization("not a regular file"));
  if (static_cast<std::uint64_t>(info.st_size) > kImportFileMaxBytes) {
    return fail(AppError::serialization("file too large to import"));
  }
  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  for (;;) {
    // The file may grow after the size check; one byte beyond the limit is enough to refuse it.
    if (got == text.size()) {
      if (text.size() > kImportFileMaxBytes) return fail(AppError::serialization("file too large to import"));
      text.resize(std::min<std::size_t>(text.size() + 65536, kImportFileMaxBytes + 1));
    }
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(io_error(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  if (!is_valid_utf8(text)) return fail(AppError::serialization("stream did not contain valid UTF-8"));
  return text;
}

}  // namespace quorix::commands
