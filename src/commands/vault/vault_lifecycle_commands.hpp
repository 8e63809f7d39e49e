// Opening and closing the vault: whether there is one, creating it, unlocking, locking, and whether it is open.
#pragma once

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_requests.hpp"
#include "commands/vault/vault_results.hpp"

namespace quorix::commands {

// True when a non-empty vault file is there (also one too short to open, which unlock then reports). Takes no
// lock.
Result<bool> cmd_vault_exists(CommandContext& context);

// Makes a new empty vault under the password (8 to 512 bytes), saves it and opens it. Refused when a vault file
// is already there; one too short to be a vault is replaced.
Result<OkResponse> cmd_create_vault(CommandContext& context, CreateVaultRequest request);

// Opens the vault file with the password, replacing any open session.
Result<OkResponse> cmd_unlock(CommandContext& context, UnlockRequest request);

// Ends the session and wipes its password; locking when nothing is open is fine.
Result<void> cmd_lock(CommandContext& context);

Result<bool> cmd_is_unlocked(CommandContext& context);

}  // namespace quorix::commands
