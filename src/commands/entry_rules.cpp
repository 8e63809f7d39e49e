/*
 * Bounds an entry's title and password in bytes; the title comes back as a trimmed copy, while the
 * password is only judged.
 */
#include "commands/entry_rules.hpp"

#include "model/text_trim.hpp"

namespace quorix::commands {

Result<std::string> checked_entry_title(std::string_view title) {
  const std::string_view trimmed = trim_white_space(title);
  // Tested after trimming, so a title of blanks alone counts as empty.
  if (trimmed.empty()) return fail(AppError::serialization("Title cannot be empty"));
  if (trimmed.size() > kMaxEntryTitleBytes) return fail(AppError::serialization("Title too long"));
  return std::string(trimmed);
}

Result<void> check_entry_password(std::string_view password) {
  if (password.size() > kMaxEntryPasswordBytes) return fail(AppError::serialization("Password too long"));
  return {};
}

}  // namespace quorix::commands
