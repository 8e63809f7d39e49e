// The unlocked vault in memory and the one process-wide holder it lives in.
//
// `SessionState` is a mutex around an optional `Session`. A command locks it once, works on the session in place
// (saves included) and releases it; nothing else in the core keeps the vault, the password or a key between
// commands. Whenever a session is dropped or replaced its password bytes are overwritten with zeros first.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "store/data_folder_lock.hpp"
#include "crypto/kdf.hpp"
#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::store {

struct Session {
  Vault vault;                          // the whole decoded vault; commands change this copy and persist it
  crypto::SecretBytes master_password;  // the UTF-8 bytes exactly as given; needed again for every save
  std::uint8_t kdf_level = crypto::kNewVaultKdfLevel;
  // The data folder held against other processes for as long as the session is open (empty in sessions that
  // tests build by hand).
  DataFolderClaim data_folder;
};

// Overwrites the password bytes (its length, then its whole capacity), releases the vault and the buffer, and
// lets go of the data folder.
void drop_session(Session& session) noexcept;
// The same for a session that may be absent; the option is left empty.
void drop_optional_session(std::optional<Session>& session) noexcept;

class SessionState;

// The holder's lock, held for as long as this object lives. If it is destroyed while an exception unwinds out of
// the code that held it, the holder is poisoned: the vault may be half changed, so no later command may reach it.
class SessionGuard {
 public:
  SessionGuard(SessionGuard&& other) noexcept;
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;
  SessionGuard& operator=(SessionGuard&&) = delete;
  ~SessionGuard();

  bool has_session() const noexcept;
  // The open session, or `VaultLocked` when the vault is locked.
  Result<Session*> require() noexcept;
  // Drops (and wipes) the open session, if any, and stores `next` (unlock, create_vault).
  void replace(Session next) noexcept;
  // Drops (and wipes) the open session, if any, leaving the vault locked (lock, reset, erase).
  void take() noexcept;

 private:
  friend class SessionState;
  SessionGuard(SessionState& state, std::unique_lock<std::mutex> lock) noexcept;

  SessionState* state_;
  std::unique_lock<std::mutex> lock_;
  int uncaught_at_lock_;
};

class SessionState {
 public:
  SessionState() = default;
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;
  // Dropping the holder wipes an open session like any other drop.
  ~SessionState();

  // Blocks until the lock is free. A poisoned holder releases it at once and gives `MutexPoisoned`.
  Result<SessionGuard> lock();
  // Drops (and wipes) the open session even when the holder is poisoned: locking the vault must always succeed
  // in taking the password out of memory, although no command can use the session any more.
  void drop_even_if_poisoned() noexcept;
  bool is_poisoned() const noexcept { return poisoned_.load(); }

 private:
  friend class SessionGuard;
  std::mutex mutex_;
  std::optional<Session> session_;
  std::atomic<bool> poisoned_{false};
};

}  // namespace quorix::store
