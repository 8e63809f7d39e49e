#include "commands/vault_lifecycle_commands.hpp"

#include <sys/stat.h>

#include "crypto/storage_location.hpp"

namespace quorix::commands {

Result<bool> cmd_vault_exists(CommandContext&) {
  auto path = crypto::resolve_vault_path();
  if (!path) return fail(std::move(path.error()));
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) return false;  // nothing there, or nothing we can look at
  return info.st_size != 0;
}

}  // namespace quorix::commands
