#include "store/data_folder_lock.hpp"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <list>
#include <mutex>
#include <utility>

#include "store/storage_location.hpp"

namespace quorix::store {

// One locked folder and the number of claims on it. Entries live in a list, so a claim's pointer stays valid.
struct detail::HeldFolderLock {
  dev_t device;
  ino_t inode;
  FolderHandle folder;  // closing it lets go of the lock
  std::size_t claims;
  std::filesystem::path path;  // the name it was first claimed by
  std::size_t claims_made;     // every claim since the lock was taken, released ones included
};

namespace {

// The folders this process holds; a folder is told by its device and inode, whatever path named it.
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

const FolderHandle& DataFolderClaim::folder() const noexcept { return held_->folder; }

bool DataFolderClaim::sole_claim_since_lock() const {
  if (!took_lock_) return false;
  const std::lock_guard hold(registry().mutex);
  return held_->claims_made == 1;
}

Result<FolderHandle> DataFolderClaim::open_folder() const {
  if (auto by_name = FolderHandle::open(held_->path)) {
    struct stat info {};
    if (::fstat(by_name->fd(), &info) == 0 && info.st_dev == held_->device && info.st_ino == held_->inode) {
      return by_name;
    }
  }
  return held_->folder.duplicate();
}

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

std::vector<FolderIdentity> held_data_folder_trees() {
  std::vector<FolderHandle> held;
  {
    Registry& r = registry();
    const std::lock_guard hold(r.mutex);
    for (const detail::HeldFolderLock& h : r.held) {
      if (auto copy = h.folder.duplicate()) held.push_back(std::move(*copy));
    }
  }
  // Listed without the registry's mutex: claims and releases need not wait for a walk through the folders.
  std::vector<FolderIdentity> identities;
  for (const FolderHandle& folder : held) {
    const auto tree = folder.subtree();
    identities.insert(identities.end(), tree.begin(), tree.end());
  }
  return identities;
}

Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir) {
  Registry& r = registry();
  const std::lock_guard hold(r.mutex);
  auto folder = FolderHandle::open(dir);
  if (!folder) return fail(std::move(folder.error()));
  struct stat info {};
  if (::fstat(folder->fd(), &info) != 0) return fail(os_error(errno));
  for (detail::HeldFolderLock& held : r.held) {
    if (held.device == info.st_dev && held.inode == info.st_ino) {
      ++held.claims;
      ++held.claims_made;
      return DataFolderClaim(&held, false);  // this process holds it already; the new descriptor is closed
    }
  }
  // The lock is on the open folder itself: another process reaching the same folder by any path is refused.
  while (::flock(folder->fd(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return fail(AppError::vault_in_use());
    return fail(os_error(errno));
  }
  r.held.push_back(detail::HeldFolderLock{info.st_dev, info.st_ino, std::move(*folder), 1, dir, 1});
  return DataFolderClaim(&r.held.back(), true);
}

}  // namespace quorix::store
