/*
 * Reads files through one open descriptor and replaces them by way of a temporary file. A
 * replacement goes through a fixed order: write, flush, close, rename, then flush the folder; each
 * step relies on the one before. System call failures are turned into errors from errno straight
 * away, before another call can change it.
 */
#include "crypto/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "crypto/storage_location.hpp"
#include "crypto/unique_fd.hpp"

namespace quorix::crypto {

namespace {

// A single write may take only part of the data, so the span shrinks by what was written until
// nothing is left. A signal that interrupts the call just repeats it.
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

// A rename changes the folder and not the file, so the folder needs a flush of its own.
Result<void> sync_directory(const std::filesystem::path& dir) {
  // A bare file name has an empty parent path, which stands for the current folder.
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(os_error(errno));
  if (::fsync(fd.get()) != 0) return fail(os_error(errno));
  return fd.close();
}

}  // namespace

Result<FileReader> FileReader::open(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return fail(os_error(errno));
  return FileReader(std::move(fd));
}

// pread takes its own offset and leaves the descriptor's position alone, which is what lets
// threads share a reader.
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
  // Drops the unfilled tail when the file ended early.
  bytes.resize(*filled);
  return bytes;
}

Result<std::vector<std::uint8_t>> FileReader::read_from(std::uint64_t offset) const {
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) return fail(os_error(errno));
  // The extra byte makes the end visible: with 100 bytes from offset 20 the buffer holds 81, 80
  // are filled, and the loop ends without growing it.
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
  UniqueFd fd(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.valid()) return fail(os_error(errno));
  // A temporary file left by an earlier attempt keeps its mode when truncated; the vault is for its owner only.
  if (::fchmod(fd.get(), 0600) != 0) return fail(os_error(errno));
  for (const auto part : parts) {
    if (auto written = write_all(fd.get(), part); !written) return written;
  }
  // The contents must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd.get()) != 0) return fail(os_error(errno));
  if (auto closed = fd.close(); !closed) return closed;
  if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail(os_error(errno));
  return sync_directory(path.parent_path());
}

}  // namespace quorix::crypto
