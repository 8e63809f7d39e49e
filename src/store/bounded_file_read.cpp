/*
 * Opens files for reading, judges what they are from the descriptor just opened, and reads them in
 * pieces up to a limit. Both public open functions refuse a NUL in the name and then share one
 * helper, so they fail alike. The check before a replacement looks at the name alone, so its
 * answer holds only for that moment.
 */
#include "store/bounded_file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "crypto/secure_buffer.hpp"
#include "store/storage_location.hpp"

namespace quorix::store {

namespace {

AppError not_regular() { return AppError::serialization("not a regular file"); }

// Opens `path` relative to `dir_fd` (AT_FDCWD: as given) and checks that it is a regular file.
Result<OpenRegularFile> open_regular_at(int dir_fd, const char* path, FinalLink links) {
  const int no_follow = links == FinalLink::Refuse ? O_NOFOLLOW : 0;
  // O_NONBLOCK makes the open of a FIFO without a writer return at once, so the type check below
  // can refuse it. O_NOCTTY keeps a terminal from becoming the controlling one.
  UniqueFd fd(::openat(dir_fd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | no_follow));
  if (!fd.valid()) {
    // With O_NOFOLLOW, a link as the last component gives ELOOP.
    if (errno == ELOOP && no_follow != 0) return fail(not_regular());
    return fail(os_error(errno));
  }
  // Asking the descriptor rather than the path means the file checked is the file that will be
  // read, even if the name is re-pointed in between.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(os_error(errno));
  if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(not_regular());
  // A negative size would turn into a huge unsigned number, so it is raised to 0 first.
  const auto stated_size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  return OpenRegularFile{std::move(fd), stated_size};
}

}  // namespace

Result<void> check_path_text(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::string::npos) {
    return fail(AppError::serialization("path contains a NUL character"));
  }
  return {};
}

Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path, FinalLink links) {
  if (auto text = check_path_text(path); !text) return fail(std::move(text.error()));
  return open_regular_at(AT_FDCWD, path.c_str(), links);
}

Result<OpenRegularFile> open_regular_file_in(const FolderHandle& folder, std::string_view name) {
  // A string_view need not end in a NUL, which openat requires, hence the copy.
  const std::string file(name);
  if (auto text = check_path_text(file); !text) return fail(std::move(text.error()));
  return open_regular_at(folder.fd(), file.c_str(), FinalLink::Refuse);
}

Result<bool> check_replaceable_file(const std::filesystem::path& path) {
  if (auto text = check_path_text(path); !text) return fail(std::move(text.error()));
  struct stat info {};
  // lstat describes a link itself, so a link to a regular file is refused below.
  if (::lstat(path.c_str(), &info) != 0) {
    // ENOENT also comes back when a parent folder is missing, so false does not prove that the
    // folder exists.
    if (errno == ENOENT) return false;
    return fail(os_error(errno));
  }
  if (S_ISDIR(info.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(not_regular());
  return true;
}

Result<void> read_at_most(const UniqueFd& fd, std::size_t limit,
                          const std::function<void(std::span<const std::uint8_t>)>& sink) {
  std::vector<std::uint8_t> chunk(65536);
  Result<void> outcome;
  std::size_t total = 0;
  while (total < limit) {
    // With a limit of 100000 the first read asks for 65536 bytes and, if that is filled, the next
    // for 34464. A short read just leads to another round.
    const std::size_t want = std::min(chunk.size(), limit - total);
    const ssize_t got = ::read(fd.get(), chunk.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Leaves the loop instead of returning, so the buffer is still wiped; pieces already given
      // to the sink stay with it.
      outcome = fail(os_error(errno));
      break;
    }
    if (got == 0) break;
    sink(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
    total += static_cast<std::size_t>(got);
  }
  crypto::wipe(chunk);
  return outcome;
}

}  // namespace quorix::store
