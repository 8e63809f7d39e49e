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
//   (PoisonOnUnwind).
// - lock always ends the session and wipes the password, even when the holder is poisoned.
// - Trace lines name the command and at most an identifier, never vault content: add_entry writes
//   "cmd=add_entry add entry" without the title.
#pragma once

#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

// What the host hands every command besides its JSON arguments. The process's session holder joins it here, so
// that every command of the process reaches the same one.
struct CommandEnvironment {};

class CommandContext {
 public:
  CommandContext(std::string_view command, CommandEnvironment& environment)
      : command_(command), environment_(environment) {}
  CommandContext(const CommandContext&) = delete;
  CommandContext& operator=(const CommandContext&) = delete;

  std::string_view command() const { return command_; }
  CommandEnvironment& environment() { return environment_; }

 private:
  std::string_view command_;
  CommandEnvironment& environment_;
};

}  // namespace quorix::commands
