// Opening and closing the vault: whether there is one, creating it, unlocking, locking, and whether it is open.
#pragma once

#include "commands/command_context.hpp"

namespace quorix::commands {

// True when a non-empty vault file is there (also one too short to open, which unlock then reports). Takes no
// lock.
Result<bool> cmd_vault_exists(CommandContext& context);

}  // namespace quorix::commands
