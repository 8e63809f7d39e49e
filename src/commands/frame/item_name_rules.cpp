/*
 * Trims a title or name, refuses it when nothing is left or too many bytes remain, and otherwise
 * returns the trimmed text as a string of its own.
 */
#include "commands/frame/item_name_rules.hpp"

#include "model/text_trim.hpp"

namespace quorix::commands {

Result<std::string> checked_entry_title(std::string_view title) {
  const std::string_view trimmed = trim_white_space(title);
  if (trimmed.empty()) return fail(AppError::serialization("Title cannot be empty"));
  // The limit itself is allowed: 256 bytes pass, 257 fail.
  if (trimmed.size() > kMaxEntryTitleBytes) return fail(AppError::serialization("Title too long"));
  return std::string(trimmed);
}

Result<std::string> checked_card_name(std::string_view name, std::string_view empty_message) {
  const std::string_view trimmed = trim_white_space(name);
  if (trimmed.empty()) return fail(AppError::serialization(std::string(empty_message)));
  if (trimmed.size() > kMaxCardNameBytes) return fail(AppError::serialization("Name too long"));
  return std::string(trimmed);
}

}  // namespace quorix::commands
