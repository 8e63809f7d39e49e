/*
 * Answers with the configured product name and version, leaving the command context unused.
 */
#include "commands/vault/app_commands.hpp"

#include "config/app_identity.hpp"

namespace quorix::commands {

Result<AppVersionResponse> cmd_get_app_version(CommandContext&) {
  return AppVersionResponse{std::string(config::kProductName), std::string(config::kVersion)};
}

}  // namespace quorix::commands
