// What a command body receives besides its decoded arguments: its name, the session holder, and the one lock of
// the call.
//
// Rules every command follows (they hold for all of them, so they live here with the frame):
// - Arguments are decoded before anything else, by the frame; a call whose arguments do not decode answers the
//   argument error and its body never runs: no trace line, no lock, no change.
// - A body takes the session lock at most once, through exactly one of lock_holder(), lock_vault() or
//   change_vault(), and never while it already holds it. Checks that need no vault (and the trace line) come
//   before the lock; the lock is released when the guard goes out of scope, before the answer is encoded.
// - A command that fails after changing the in-memory vault leaves the session's vault exactly as it was before
//   the command: it validates every field before changing anything, and change_vault() restores the previous
//   vault when the save fails or the body returns without committing. A failed call never takes effect later
//   through another command's save.
// - lock always ends the session and wipes the password, even when the holder is poisoned.
// - Trace lines name the command and at most an identifier, never vault content: add_entry writes
//   "cmd=add_entry add entry" without the title.
#pragma once

#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

// What the host hands every command besides its JSON arguments.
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
