/*
 * Wraps an open folder descriptor and does its work relative to it: opening or making children,
 * and finding out where the folder sits by device and inode. Upward, it climbs through ".." until
 * the root repeats; downward, it recurses through child handles. The climb fails as a whole on an
 * error, while the downward walk leaves out what it cannot reach and carries on.
 */
#include "store/folder_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "store/atomic_file.hpp"
#include "store/storage_location.hpp"

namespace quorix::store {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Deeper than any folder the program makes; a bound that a folder nested without end cannot pass.
constexpr int kSubtreeDepth = 32;

Result<FolderIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(os_error(errno));
  return FolderIdentity{info.st_dev, info.st_ino};
}

// The starting folder has depth 0, so folders down to depth 32 are recorded but not entered
// further. A folder is recorded before its entries are read.
void collect_subtree(const FolderHandle& folder, int depth, std::vector<FolderIdentity>& out) {
  auto self = identity_of(folder.fd());
  if (!self) return;
  out.push_back(*self);
  if (depth == kSubtreeDepth) return;
  for (const std::string& name : folder_entries(folder)) {
    struct stat info {};
    // Links are skipped here, and open_child refuses them again should the entry be swapped for
    // one after this check.
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
    if (auto child = folder.open_child(name, false)) collect_subtree(*child, depth + 1, out);
  }
}

}  // namespace

Result<FolderHandle> FolderHandle::open(const std::filesystem::path& path) {
  auto folder = open_or_code(path);
  if (!folder) return fail(map_io_error(folder.error()));
  return std::move(*folder);
}

// An empty path stands for the current folder, since open would fail on an empty string.
std::expected<FolderHandle, std::error_code> FolderHandle::open_or_code(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  if (!fd.valid()) return std::unexpected(std::error_code(errno, std::system_category()));
  return FolderHandle(std::move(fd));
}

Result<FolderHandle> FolderHandle::open_child(std::string_view name, bool create) const {
  const std::string child(name);
  // EEXIST is accepted whatever holds the name; the open below decides whether it is a folder.
  if (create && ::mkdirat(fd(), child.c_str(), 0700) != 0 && errno != EEXIST) return fail(folder_write_error(*this, errno));
  UniqueFd opened(::openat(fd(), child.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!opened.valid()) {
    // O_NOFOLLOW on a link gives ELOOP; it is no folder of ours.
    return fail(os_error(errno == ELOOP ? ENOTDIR : errno));
  }
  return FolderHandle(std::move(opened));
}

Result<FolderHandle> FolderHandle::duplicate() const {
  // The copy shares the open file description, and with it the read position and any flock. This
  // form of duplication sets close-on-exec, which plain dup would leave off.
  UniqueFd copy(::fcntl(fd(), F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return fail(os_error(errno));
  return FolderHandle(std::move(copy));
}

Result<std::vector<FolderIdentity>> FolderHandle::lineage() const {
  std::vector<FolderIdentity> chain;
  // O_PATH: climbing needs no right to read a folder on the way, only to pass through it.
  UniqueFd at(::fcntl(fd(), F_DUPFD_CLOEXEC, 0));
  if (!at.valid()) return fail(os_error(errno));
  // From /a/b the chain grows to b, a and the root; the next ".." gives the root again, which ends
  // the climb with three entries.
  for (;;) {
    auto current = identity_of(at.get());
    if (!current) return fail(std::move(current.error()));
    // The root is its own parent.
    if (!chain.empty() && chain.back() == *current) return chain;
    chain.push_back(*current);
    UniqueFd parent(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return fail(os_error(errno));
    at = std::move(parent);
  }
}

std::vector<FolderIdentity> FolderHandle::subtree() const {
  std::vector<FolderIdentity> identities;
  collect_subtree(*this, 0, identities);
  return identities;
}

bool FolderHandle::removed() const noexcept {
  struct stat info {};
  // An open descriptor outlives the folder's name, so fstat still works after removal and shows a
  // link count of 0. If fstat fails, the answer is false.
  return ::fstat(fd(), &info) == 0 && info.st_nlink == 0;
}

Result<void> FolderHandle::sync() const {
  if (::fsync(fd()) != 0) return fail(os_error(errno));
  return {};
}

AppError folder_write_error(const FolderHandle& folder, int code) {
  // Checked first because writes in a removed folder fail with ENOENT, whose text would suggest a
  // missing file instead.
  if (folder.removed()) return AppError::serialization("the vault's folder has been deleted");
  return os_error(code);
}

}  // namespace quorix::store
