// What a backup-code list's codes must satisfy before they are stored.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxBackupCodes = 20;
inline constexpr std::size_t kMaxBackupCodeBytes = 64;

// Each code trimmed; codes left empty are dropped; order and duplicates stay.
std::vector<std::string> normalise_backup_codes(std::span<const std::string> requested);

// The normalised codes, or, checked in this order, "At least one backup code is required",
// "Too many backup codes (max 20)", "A backup code is too long" (over 64 bytes).
Result<std::vector<std::string>> checked_backup_codes(std::span<const std::string> requested);

}  // namespace quorix::commands
