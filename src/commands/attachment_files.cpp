/*
 * Reads a file the user picked into memory and keeps a sealed copy of it in a folder, named by id.
 * Reading opens the path once and takes its checks and bytes from that descriptor, so replacing
 * the path meanwhile cannot switch files. Storing gets bytes that are already sealed; removing
 * also deletes the pending counterpart. The functions share no state.
 */
#include "commands/attachment_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "commands/attachment_rekey.hpp"
#include "commands/utf8_text.hpp"
#include "crypto/atomic_file.hpp"
#include "crypto/storage_location.hpp"

namespace quorix::commands {
namespace {

AppError os_error(int code) { return crypto::map_io_error(std::error_code(code, std::system_category())); }

// Closes the descriptor on every return path; copying is deleted because two owners would close
// the same number twice.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string attachment_display_name(std::string_view path) {
  // Components as the path rules give them: repeated and trailing separators and "." parts do not count.
  std::string_view last;
  // For "a/b/./" the parts are "a", "b", "." and an empty one, so "b" is kept.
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
  // Non-blocking, so that opening a FIFO with no writer returns at once instead of holding the session lock.
  OpenFile fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(os_error(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(os_error(errno));
  // Opening a directory read-only succeeds, so it is refused here, with the system's own text.
  if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(AppError::serialization("not a regular file"));

  // The file may change after fstat: its size only sizes the buffer, and reading stops one byte past the limit.
  constexpr std::size_t kReadLimit = kAttachmentMaxBytes + 1;
  crypto::SecretBytes bytes;
  const auto stated_size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  bytes.reserve(std::min<std::size_t>(stated_size, kAttachmentMaxBytes) + 1);
  std::vector<std::uint8_t> chunk(65536);
  Result<void> outcome;
  while (bytes.size() < kReadLimit) {
    // With full reads, a file of 26,214,400 bytes takes 400 chunks; the next request is for one
    // byte, and getting it shows the file is too large.
    const std::size_t want = std::min(chunk.size(), kReadLimit - bytes.size());
    const ssize_t got = ::read(fd.get(), chunk.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      outcome = fail(os_error(errno));
      break;
    }
    if (got == 0) break;
    bytes.append(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
  }
  // Read errors leave the loop by break, not return, so the plaintext in the chunk is wiped on
  // failure too.
  crypto::wipe(chunk);
  if (!outcome) return fail(std::move(outcome.error()));
  if (bytes.size() > kAttachmentMaxBytes) return fail(AppError::serialization("File too large (max 25 MB)"));
  if (bytes.empty()) return fail(AppError::serialization("File is empty"));
  return bytes;
}

Result<void> store_attachment_file(const std::filesystem::path& dir, std::string_view id_text,
                                   std::span<const std::uint8_t> sealed_file) {
  const std::filesystem::path file = attachment_file_path(dir, id_text);
  std::filesystem::path temp = file;
  temp.replace_extension(".tmp");
  return crypto::replace_file_atomically(file, temp, {sealed_file});
}

// The two removals are independent: a failure of the first does not stop the second.
void remove_attachment_files(const std::filesystem::path& dir, std::string_view id_text) noexcept {
  std::error_code ignored;
  std::filesystem::remove(attachment_file_path(dir, id_text), ignored);
  std::filesystem::remove(attachment_pending_path(dir, id_text), ignored);
}

}  // namespace quorix::commands
