#include "store/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <list>
#include <mutex>
#include <utility>

#include "store/storage_location.hpp"
#include "store/unique_fd.hpp"

namespace quorix::crypto {

// One locked lock file and the number of claims on it. Entries live in a list, so a claim's pointer stays valid.
struct detail::HeldFolderLock {
  dev_t device;
  ino_t inode;
  UniqueFd fd;  // closing it lets go of the lock
  std::size_t claims;
};

namespace {

// The lock files this process holds; a file is told by its device and inode, whatever path named it.
struct Registry {
  std::mutex mutex;
  std::list<detail::HeldFolderLock> held;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

DataFolderClaim::DataFolderClaim(DataFolderClaim&& other) noexcept
    : held_(std::exchange(other.held_, nullptr)), took_lock_(std::exchange(other.took_lock_, false)) {}

DataFolderClaim& DataFolderClaim::operator=(DataFolderClaim&& other) noexcept {
  if (this != &other) {
    release();
    held_ = std::exchange(other.held_, nullptr);
    took_lock_ = std::exchange(other.took_lock_, false);
  }
  return *this;
}

DataFolderClaim::~DataFolderClaim() { release(); }

void DataFolderClaim::release() noexcept {
  if (held_ == nullptr) return;
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  if (--held_->claims == 0) {
    // Erasing the entry closes its descriptor, which drops the lock; it happens under the registry's mutex,
    // so a claim made meanwhile in this process cannot find the lock still taken by its own process.
    r.held.remove_if([this](const detail::HeldFolderLock& h) { return &h == held_; });
  }
  held_ = nullptr;
  took_lock_ = false;
}

Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  const std::filesystem::path path = dir / kLockFileName;
  // Read-only is enough for flock, and opens an existing lock file on a read-only mount too; O_NOFOLLOW and
  // O_NONBLOCK: a link is not followed, and a FIFO put at the name cannot hold the open.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
  if (!fd.valid()) {
    if (errno == ELOOP) return fail(AppError::serialization("not a regular file"));
    return fail(os_error(errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(os_error(errno));
  if (!S_ISREG(info.st_mode)) return fail(AppError::serialization("not a regular file"));
  for (detail::HeldFolderLock& held : r.held) {
    if (held.device == info.st_dev && held.inode == info.st_ino) {
      ++held.claims;
      return DataFolderClaim(&held, false);  // this process holds it already; the new descriptor is closed
    }
  }
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return fail(AppError::vault_in_use());
    return fail(os_error(errno));
  }
  r.held.push_back(detail::HeldFolderLock{info.st_dev, info.st_ino, std::move(fd), 1});
  return DataFolderClaim(&r.held.back(), true);
}

}  // namespace quorix::crypto
