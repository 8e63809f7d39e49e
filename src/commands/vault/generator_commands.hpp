// The password generator and the version: commands that need no vault and change nothing.
#pragma once

#include <string>

#include "commands/frame/command_context.hpp"
#include "commands/vault/vault_requests.hpp"

namespace quorix::commands {

// A random password of the requested length (default 20, held to 8..128) from letters and, unless switched off,
// digits and symbols.
Result<std::string> cmd_generate_password(CommandContext& context, GeneratePasswordRequest request);

}  // namespace quorix::commands
