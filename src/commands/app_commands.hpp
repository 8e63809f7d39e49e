// Commands about the program itself.
#pragma once

#include "commands/command_context.hpp"
#include "commands/vault_results.hpp"

namespace quorix::commands {

// The product name and version; never touches the session.
Result<AppVersionResponse> cmd_get_app_version(CommandContext& context);

}  // namespace quorix::commands
