// What a command body receives besides its decoded arguments: its name and what the host hands every command.
//
// Rules every command follows (they hold for all of them, so they live here with the frame):
// - Arguments are decoded before anything else, by the frame; a call whose arguments do not decode answers the
//   argument error and its body never runs: no trace line, no lock, no change.
// - Checks that need no vault, and the trace line, come before the session lock. A body takes the session lock at
//   most once and never while it already holds it; the lock is released when the body returns, before the frame
//   encodes the answer.
// - A command that fails after changing the in-memory vault leaves the session's vault exactly as it was before
//   the command: it validates every field before changing anything, and it makes its change under a
//   VaultRollback (vault_rollback.hpp), which restores the previous vault when the save through persist_vault
//   fails or the body returns without committing. A failed call never takes effect later through another
//   command's save. A body that leaves by an exception while holding the lock poisons the holder
//   (the session guard of store/session.hpp does this).
// - lock always ends the session and wipes the password, even when the holder is poisoned.
// - Trace lines name the command and at most an identifier, never vault content: add_entry writes
//   "cmd=add_entry add entry" without the title.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "commands/frame/vault_rollback.hpp"
#include "store/session.hpp"
#include "store/vault_store.hpp"
#include "model/app_error.hpp"

namespace quorix::commands {

// What the host hands every command besides its JSON arguments. The process's session holder joins it here, so
// that every command of the process reaches the same one.
struct CommandEnvironment {
  store::SessionState sessions;
};

class CommandContext {
 public:
  CommandContext(std::string_view command, CommandEnvironment& environment)
      : command_(command), environment_(environment) {}
  CommandContext(const CommandContext&) = delete;
  CommandContext& operator=(const CommandContext&) = delete;

  std::string_view command() const { return command_; }
  CommandEnvironment& environment() { return environment_; }

  // The one lock of the session holder this command may take ("Mutex poison error" when poisoned).
  Result<store::SessionGuard> lock_session() { return environment_.sessions.lock(); }

  // Locks the holder, requires the open vault and runs `read(const store::Session&)`, which returns a Result.
  template <class Read>
  auto read_vault(Read&& read) -> std::invoke_result_t<Read, const store::Session&> {
    auto guard = lock_session();
    if (!guard) return std::unexpected(std::move(guard).error());
    auto session = guard->require();
    if (!session) return std::unexpected(std::move(session).error());
    return std::forward<Read>(read)(std::as_const(**session));
  }

  // Locks the holder, requires the open vault, runs `change(store::Session&)` (which returns a Result) and saves
  // the vault through persist_vault. When the change or the save fails the vault is put back as it was, and
  // undo steps registered on the rollback (`change(session, rollback)` form) run too.
  template <class Change>
  auto change_vault(Change&& change) {
    using Out = std::conditional_t<std::is_invocable_v<Change, store::Session&>,
                                   std::invoke_result<Change, store::Session&>,
                                   std::invoke_result<Change, store::Session&, VaultRollback<Vault>&>>::type;
    auto guard = lock_session();
    if (!guard) return Out(std::unexpected(std::move(guard).error()));
    auto session = guard->require();
    if (!session) return Out(std::unexpected(std::move(session).error()));
    store::Session& open = **session;
    VaultRollback<Vault> rollback(open.vault);
    Out result = [&] {
      if constexpr (std::is_invocable_v<Change, store::Session&>) {
        return std::forward<Change>(change)(open);
      } else {
        return std::forward<Change>(change)(open, rollback);
      }
    }();
    if (!result) return result;
    if (auto saved = rollback.commit([&] { return store::persist_vault(open); }); !saved) {
      return Out(std::unexpected(std::move(saved).error()));
    }
    return result;
  }

 private:
  std::string_view command_;
  CommandEnvironment& environment_;
};

}  // namespace quorix::commands
