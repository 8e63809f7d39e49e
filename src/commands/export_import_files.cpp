/*
 * Moves whole texts between memory and files through descriptors that close themselves on every
 * return. Failures come back as results: system errors from errno, refused content as
 * serialization errors.
 */
#include "commands/export_import_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "commands/utf8_text.hpp"
#include "crypto/bounded_file_read.hpp"
#include "crypto/storage_location.hpp"
#include "crypto/unique_fd.hpp"

namespace quorix::commands {

Result<void> write_export_text(const std::string& path, std::string_view contents) {
  crypto::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.valid()) return fail(crypto::os_error(errno));
  std::size_t written = 0;
  // A single write may take only part of the text, so each pass resumes at `written`; an
  // interrupted call is repeated. Empty contents skip the loop.
  while (written < contents.size()) {
    const ssize_t n = ::write(fd.get(), contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(crypto::os_error(errno));
    }
    if (n == 0) return fail(AppError::serialization("failed to write whole buffer"));
    written += static_cast<std::size_t>(n);
  }
  // Closing can report a write error too, so its result is the answer.
  return fd.close();
}

Result<std::string> read_import_text(const std::string& path) {
  auto file = crypto::open_regular_file(path);
  if (!file) return fail(std::move(file.error()));
  // Checked before the reserve below, so the stated size can't ask for more than 64 MiB. A file of
  // exactly 67,108,864 bytes passes.
  if (file->stated_size > kImportFileMaxBytes) return fail(AppError::serialization("file too large to import"));
  std::string text;
  text.reserve(static_cast<std::size_t>(file->stated_size));
  // The file may grow after the size check; one byte beyond the limit is enough to refuse it.
  auto read = crypto::read_at_most(file->fd, kImportFileMaxBytes + 1, [&text](std::span<const std::uint8_t> piece) {
    text.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  });
  if (!read) return fail(std::move(read.error()));
  if (text.size() > kImportFileMaxBytes) return fail(AppError::serialization("file too large to import"));
  // Checked on the whole text, since a character may be split between two pieces.
  if (!is_valid_utf8(text)) return fail(AppError::serialization("stream did not contain valid UTF-8"));
  return text;
}

}  // namespace quorix::commands
