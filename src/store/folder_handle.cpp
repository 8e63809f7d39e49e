#include "store/folder_handle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "store/storage_location.hpp"

namespace quorix::crypto {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

Result<FolderHandle> FolderHandle::open(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  if (!fd.valid()) return fail(os_error(errno));
  return FolderHandle(std::move(fd));
}

Result<FolderHandle> FolderHandle::open_child(std::string_view name, bool create) const {
  const std::string child(name);
  if (create && ::mkdirat(fd(), child.c_str(), 0700) != 0 && errno != EEXIST) return fail(folder_write_error(*this, errno));
  UniqueFd opened(::openat(fd(), child.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!opened.valid()) {
    // O_NOFOLLOW on a link gives ELOOP; it is no folder of ours.
    return fail(os_error(errno == ELOOP ? ENOTDIR : errno));
  }
  return FolderHandle(std::move(opened));
}

Result<FolderHandle> FolderHandle::duplicate() const {
  UniqueFd copy(::fcntl(fd(), F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return fail(os_error(errno));
  return FolderHandle(std::move(copy));
}

bool FolderHandle::removed() const noexcept {
  struct stat info {};
  return ::fstat(fd(), &info) == 0 && info.st_nlink == 0;
}

Result<void> FolderHandle::sync() const {
  if (::fsync(fd()) != 0) return fail(os_error(errno));
  return {};
}

AppError folder_write_error(const FolderHandle& folder, int code) {
  if (folder.removed()) return AppError::serialization("the vault's folder has been deleted");
  return os_error(code);
}

}  // namespace quorix::crypto
