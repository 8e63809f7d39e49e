// Reading and changing the open vault's settings.
#pragma once

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_requests.hpp"
#include "commands/vault/vault_results.hpp"

namespace quorix::commands {

// The fourteen user settings, and in place of the view password's hash only whether one is set.
Result<SettingsResponse> cmd_get_settings(CommandContext& context);

// Changes the settings that are given (the four numbers held to their bounds) and saves, always.
Result<void> cmd_update_settings(CommandContext& context, SettingsUpdateRequest request);

}  // namespace quorix::commands
