// The master password and the vault file as a whole: checking and changing the password, and removing the vault
// with (erase) or without (reset) the password.
#pragma once

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_requests.hpp"
#include "commands/vault/vault_results.hpp"

#include <optional>

namespace quorix::commands {

// Whether the password is the open vault's master password; a wrong one is false, not an error.
Result<bool> cmd_verify_master_password(CommandContext& context, VerifyMasterPasswordRequest request);

// Replaces the master password and saves the vault under it; the attachment files are sealed again under the
// new attachment key. A failure at any step keeps the old password, in the session and on disk.
Result<void> cmd_change_master_password(CommandContext& context, ChangePasswordRequest request);

// The forgotten-password way out: ends the session and deletes the vault file, asking for nothing; then the old
// vault's attachment files. Null, or the files that could not be removed (the vault is gone all the same).
Result<std::optional<LeftoverFiles>> cmd_reset_vault(CommandContext& context);

// Ends the session and deletes the vault file once the master password has been given again, then the attachment
// files, answering as reset does.
Result<std::optional<LeftoverFiles>> cmd_erase_vault(CommandContext& context, VerifyMasterPasswordRequest request);

}  // namespace quorix::commands
