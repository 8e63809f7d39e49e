/*
 * Caps an entry password by its byte count, so 512 bytes pass and 513 fail.
 */
#include "commands/entries/entry_rules.hpp"

namespace quorix::commands {

Result<void> check_entry_password(std::string_view password) {
  if (password.size() > kMaxEntryPasswordBytes) return fail(AppError::serialization("Password too long"));
  return {};
}

}  // namespace quorix::commands
