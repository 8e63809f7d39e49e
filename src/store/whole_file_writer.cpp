#include "store/whole_file_writer.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "store/atomic_file.hpp"

namespace quorix::store {
namespace {

// Each try draws 64 fresh random bits; a name already there is simply skipped.
constexpr int kTempNameTries = 16;

std::unexpected<std::error_code> system_fail(int code) {
  return std::unexpected(std::error_code(code, std::system_category()));
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Links the unnamed file `fd` in as `name`; 0 or the system's error code.
int link_unnamed(int fd, int folder_fd, const std::string& name) {
  const std::string own_path = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, own_path.c_str(), folder_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  // No /proc here (a bare container or chroot): the descriptor itself can be linked where the process may.
  if (::linkat(fd, "", folder_fd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// Takes the lock a living writer holds on a file it has just made under a temporary name. False when a cleanup
// got to the file between its creation and the lock: the cleanup removes it, and the writer takes another name.
// A file system without such locks lets nothing be told apart there; the cleanup cannot lock either, and so
// leaves every file alone.
bool hold_new_temp_file(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}


}  // namespace

SystemResult<WholeFileWriter> WholeFileWriter::begin(const FolderHandle& folder, std::string_view name,
                                                     UnnamedFile unnamed) {
  auto ready = [](UniqueFd& fd) -> SystemResult<void> {
    // The mode of a new file is cut by the umask; the owner must still be able to read it back.
    if (::fchmod(fd.get(), 0600) != 0) return system_fail(errno);
    return {};
  };
  if (unnamed == UnnamedFile::Try) {
    UniqueFd fd(::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.valid()) {
      if (auto made = ready(fd); !made) return std::unexpected(made.error());
      // Uncontended: only the short step that puts it over an existing name shows it under a temporary name.
      ::flock(fd.get(), LOCK_EX | LOCK_NB);
      return WholeFileWriter(folder.fd(), std::move(fd), {});
    }
    // EOPNOTSUPP: this file system makes no unnamed files; EISDIR: a kernel that does not know O_TMPFILE.
    if (errno != EOPNOTSUPP && errno != EISDIR) return system_fail(errno);
  }
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    std::string temp = replacement_temp_name(name);
    // O_EXCL: a new file or nothing; O_NOFOLLOW: never through a link someone put at the name.
    UniqueFd fd(::openat(folder.fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                         0600));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return system_fail(errno);
    }
    if (!hold_new_temp_file(fd.get())) continue;
    WholeFileWriter writer(folder.fd(), std::move(fd), std::move(temp));
    if (auto made = ready(writer.fd_); !made) return std::unexpected(made.error());
    return writer;
  }
  return system_fail(EEXIST);
}

WholeFileWriter::WholeFileWriter(WholeFileWriter&& other) noexcept
    : folder_fd_(other.folder_fd_),
      fd_(std::move(other.fd_)),
      temp_name_(std::exchange(other.temp_name_, {})),
      flushed_(other.flushed_),
      named_(std::exchange(other.named_, true)) {}

WholeFileWriter::~WholeFileWriter() {
  // Removed while the lock is still held, so no cleanup can be looking at another file by this name.
  if (!named_ && !temp_name_.empty()) ::unlinkat(folder_fd_, temp_name_.c_str(), 0);
}

SystemResult<void> WholeFileWriter::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_fail(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

SystemResult<bool> WholeFileWriter::name_as(std::string_view name, ExistingName existing) {
  if (named_) return system_fail(EALREADY);
  if (!flushed_) {
    if (::fsync(fd_.get()) != 0) return system_fail(errno);
    flushed_ = true;
  }
  const std::string target(name);
  auto placed = temp_name_.empty() ? link_unnamed_into_place(target, existing) : rename_into_place(target, existing);
  if (!placed || !*placed) return placed;
  named_ = true;
  if (::fsync(folder_fd_) != 0) return system_fail(errno);
  return true;
}

SystemResult<bool> WholeFileWriter::link_unnamed_into_place(const std::string& name, ExistingName existing) {
  const int linked = link_unnamed(fd_.get(), folder_fd_, name);
  if (linked == 0) return true;
  if (linked != EEXIST) return system_fail(linked);
  if (existing == ExistingName::Keep) return false;
  // A link cannot replace: the whole file takes a temporary name of its own, and one rename puts it over the
  // entry there. Only this short step shows the file under another name, whole and held locked.
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    const std::string temp = replacement_temp_name(name);
    const int as_temp = link_unnamed(fd_.get(), folder_fd_, temp);
    if (as_temp == EEXIST) continue;
    if (as_temp != 0) return system_fail(as_temp);
    if (::renameat(folder_fd_, temp.c_str(), folder_fd_, name.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder_fd_, temp.c_str(), 0);
      return system_fail(error);
    }
    return true;
  }
  return system_fail(EEXIST);
}

SystemResult<bool> WholeFileWriter::rename_into_place(const std::string& name, ExistingName existing) {
  if (existing == ExistingName::Keep) return rename_without_replacing_at(folder_fd_, temp_name_, name);
  if (::renameat(folder_fd_, temp_name_.c_str(), folder_fd_, name.c_str()) != 0) return system_fail(errno);
  return true;
}

void remove_abandoned_temp_files(const FolderHandle& folder) noexcept {
  const uid_t user = ::geteuid();
  for (const std::string& name : folder_entries(folder)) {
    if (!replacement_temp_target(name)) continue;
    struct stat seen {};
    if (::fstatat(folder.fd(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != user) {
      continue;
    }
    // O_NOFOLLOW, O_NONBLOCK: whatever was put at the name meanwhile is neither followed nor waited for.
    UniqueFd file(::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !same_file(opened, seen)) continue;
    // A living writer holds its file locked until it is named or gone.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still that file under that name: its writer may have renamed it into place before it let go of the lock.
    struct stat now {};
    if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(now, seen)) continue;
    ::unlinkat(folder.fd(), name.c_str(), 0);
  }
}

}  // namespace quorix::store
