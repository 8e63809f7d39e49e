// One process at a time on a data folder, and that process only ever in the folder it locked.
//
// A process that opens a vault opens its data folder once, holds an exclusive advisory lock (flock) on that open
// folder itself, and from then on names every file of the session relative to it (see FolderHandle). The lock and
// the files stay with the folder that was opened, whatever happens to the names meanwhile: a folder link
// re-pointed, the folder renamed or another one put at its name. Another process that wants the same folder for a
// session of its own, or to remove its vault, is refused at once with `VaultInUse` ("Vault is open in another
// process"), by whatever path it reaches it; nothing waits for the lock. The lock lasts from the unlock or creation
// until the session ends (lock, erase, reset, a replacing unlock) or the process ends; the kernel drops the lock of
// a process that dies. No lock file is involved, so there is none whose removal could let a second process in.
//
// Within the process, claims on one folder share the one lock: a second unlock while a session is open is not
// refused. The lock is let go when the last claim on the folder is released.
#pragma once

#include <filesystem>
#include <vector>

#include "store/folder_handle.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

namespace detail {
struct HeldFolderLock;  // one locked folder of this process, with its number of claims
}  // namespace detail

class DataFolderClaim {
 public:
  DataFolderClaim() noexcept = default;  // holds nothing
  DataFolderClaim(DataFolderClaim&& other) noexcept;
  DataFolderClaim& operator=(DataFolderClaim&& other) noexcept;
  DataFolderClaim(const DataFolderClaim&) = delete;
  DataFolderClaim& operator=(const DataFolderClaim&) = delete;
  ~DataFolderClaim();

  bool holds() const noexcept { return held_ != nullptr; }
  // True when this claim took the lock: no other claim of this process held the folder, so no save of this
  // process can be under way there and files that interrupted writes left behind may be cleared away.
  bool took_lock() const noexcept { return took_lock_; }
  // True while this claim took the lock and no other claim of this process has been made on the folder since:
  // no session of this process but this claim's can have written in the folder since it was locked.
  bool sole_claim_since_lock() const;
  // The locked folder, open since the claim; valid while this claim holds it.
  const FolderHandle& folder() const noexcept;
  // The locked folder opened again for one piece of work: through the name it was claimed by when that name
  // still leads to this very folder, so that the access a mount over that name grants is honoured (a read-only
  // mount makes saves fail), else through the handle kept since the claim. Never another folder.
  Result<FolderHandle> open_folder() const;
  // Lets go of this claim (and of the lock, when it was the last one). Holding nothing is fine.
  void release() noexcept;

 private:
  friend Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir);
  DataFolderClaim(detail::HeldFolderLock* held, bool took_lock) noexcept : held_(held), took_lock_(took_lock) {}
  detail::HeldFolderLock* held_ = nullptr;
  bool took_lock_ = false;
};

// Every folder within the data folders this process holds now: each held folder and every folder below it, by
// identity, wherever those folders are now and whatever names lead to them.
std::vector<FolderIdentity> held_data_folder_trees();

// Opens the data folder `dir` leads to now (it must exist) and claims it for this process. `VaultInUse` when
// another process holds it; other failures carry the system's text. Never blocks.
Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir);

}  // namespace quorix::store
