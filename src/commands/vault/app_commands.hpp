// Commands about the program itself.
#pragma once

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_results.hpp"

namespace quorix::commands {

// The product name and version; never touches the session.
Result<AppVersionResponse> cmd_get_app_version(CommandContext& context);

}  // namespace quorix::commands
