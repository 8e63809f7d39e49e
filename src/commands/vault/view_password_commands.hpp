// The password to reveal: a second, optional password kept only as a PHC hash in the vault's settings.
#pragma once

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_requests.hpp"

namespace quorix::commands {

// Sets it, or changes it given the current one; it must differ from the master password.
Result<void> cmd_set_view_password(CommandContext& context, SetViewPasswordRequest request);

// Clears it (the page has checked it first) and saves, always.
Result<void> cmd_remove_view_password(CommandContext& context);

// Whether the text is the password to reveal; false when none is set.
Result<bool> cmd_verify_view_password(CommandContext& context, VerifyViewPasswordRequest request);

}  // namespace quorix::commands
