/*
 * Cleans and checks code texts for both adding and updating a list; the limits apply to what the
 * cleaning leaves.
 */
#include "commands/backup_codes/backup_code_rules.hpp"

#include "model/text_trim.hpp"

namespace quorix::commands {

std::vector<std::string> normalise_backup_codes(std::span<const std::string> requested) {
  std::vector<std::string> codes;
  for (const auto& code : requested) {
    const std::string_view trimmed = trim_white_space(code);
    // The trimmed view is copied into a string of its own, so the result does not depend on the
    // request.
    if (!trimmed.empty()) codes.emplace_back(trimmed);
  }
  return codes;
}

Result<std::vector<std::string>> checked_backup_codes(std::span<const std::string> requested) {
  std::vector<std::string> codes = normalise_backup_codes(requested);
  if (codes.empty()) return fail(AppError::serialization("At least one backup code is required"));
  // Blanks do not count: 22 texts with two blank ones pass as 20.
  if (codes.size() > kMaxBackupCodes) return fail(AppError::serialization("Too many backup codes (max 20)"));
  for (const auto& code : codes)
    if (code.size() > kMaxBackupCodeBytes) return fail(AppError::serialization("A backup code is too long"));
  return codes;
}

}  // namespace quorix::commands
