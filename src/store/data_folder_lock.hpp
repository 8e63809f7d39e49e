// One process at a time on a data folder.
//
// A process that opens a vault holds an exclusive advisory lock (flock) on the file `vault.lock` in its data
// folder, from the unlock or creation until the session ends (lock, erase, reset, a replacing unlock) or the
// process ends; the kernel drops the lock of a process that dies. Another process that wants the folder for a
// session of its own, or to remove its vault, is refused at once with `VaultInUse` ("Vault is open in another
// process"); nothing waits for the lock.
//
// Within the process, claims on one folder share the one lock: a second unlock while a session is open, or an
// erase of the open vault, is not refused. The lock is let go when the last claim on the folder is released.
// The lock file is never removed (removing a lock file while another process opens it would let two of them
// hold "the" lock).
#pragma once

#include <filesystem>

#include "model/app_error.hpp"

namespace quorix::crypto {

inline constexpr const char* kLockFileName = "vault.lock";

namespace detail {
struct HeldFolderLock;  // one locked lock file of this process, with its number of claims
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
  // Lets go of this claim (and of the lock, when it was the last one). Holding nothing is fine.
  void release() noexcept;

 private:
  friend Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir);
  DataFolderClaim(detail::HeldFolderLock* held, bool took_lock) noexcept : held_(held), took_lock_(took_lock) {}
  detail::HeldFolderLock* held_ = nullptr;
  bool took_lock_ = false;
};

// Claims the data folder `dir` (which must exist) for this process. `VaultInUse` when another process holds
// it; a lock file that is not a regular file is `Serialization` "not a regular file"; other failures carry the
// system's text. Never blocks.
Result<DataFolderClaim> claim_data_folder(const std::filesystem::path& dir);

}  // namespace quorix::crypto
