/*
 * Guards the single open session with a mutex and clears its secrets whenever it goes. Access runs
 * through a guard that lock() hands out, and every way of ending a session leads to drop_session.
 * A guard destroyed by a new exception marks the state poisoned, after which lock() refuses.
 */
#include "store/session.hpp"

#include <exception>

#include "store/record_wipe.hpp"

namespace quorix::store {

void drop_session(Session& session) noexcept {
  session.master_password.wipe();
  // The decrypted records: every text in them overwritten before their memory is given back.
  wipe_contents(session.vault);
  session.vault = Vault{};
  session.master_password = crypto::SecretBytes{};
  // Released last, so the folder stays claimed until the secrets are gone.
  session.data_folder.release();
}

void drop_optional_session(std::optional<Session>& session) noexcept {
  if (!session) return;
  drop_session(*session);
  session.reset();
}

// The count is kept as a baseline: a guard made during unwinding starts at 1 and poisons only if
// it later sees 2.
SessionGuard::SessionGuard(SessionState& state, std::unique_lock<std::mutex> lock) noexcept
    : state_(&state), lock_(std::move(lock)), uncaught_at_lock_(std::uncaught_exceptions()) {}

SessionGuard::SessionGuard(SessionGuard&& other) noexcept
    : state_(other.state_), lock_(std::move(other.lock_)), uncaught_at_lock_(other.uncaught_at_lock_) {
  other.state_ = nullptr;
}

SessionGuard::~SessionGuard() {
  // The flag is set before the mutex member is destroyed and unlocked, so the next lock() is sure
  // to see it.
  if (state_ != nullptr && std::uncaught_exceptions() > uncaught_at_lock_) state_->poisoned_.store(true);
}

bool SessionGuard::has_session() const noexcept { return state_->session_.has_value(); }

Result<Session*> SessionGuard::require() noexcept {
  if (!state_->session_) return fail(AppError::vault_locked());
  // The pointer is good only until replace or take, and only while the guard lives.
  return &*state_->session_;
}

void SessionGuard::replace(Session next) noexcept {
  drop_optional_session(state_->session_);
  state_->session_.emplace(std::move(next));
}

void SessionGuard::take() noexcept { drop_optional_session(state_->session_); }

SessionState::~SessionState() { drop_optional_session(session_); }

Result<SessionGuard> SessionState::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_.load()) return fail(AppError::mutex_poisoned());  // the lock is released on return
  return SessionGuard(*this, std::move(lock));
}

void SessionState::drop_even_if_poisoned() noexcept {
  const std::lock_guard<std::mutex> hold(mutex_);
  drop_optional_session(session_);
}

}  // namespace quorix::store
