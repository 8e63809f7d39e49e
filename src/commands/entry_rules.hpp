// What an entry's title and password must satisfy before an entry is added or changed.
#pragma once

#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxEntryTitleBytes = 256;
inline constexpr std::size_t kMaxEntryPasswordBytes = 512;

// The title trimmed, or "Title cannot be empty" / "Title too long" (over 256 bytes of UTF-8 after trimming).
Result<std::string> checked_entry_title(std::string_view title);

// "Password too long" for a password over 512 bytes as sent; passwords are never trimmed, so blanks count.
Result<void> check_entry_password(std::string_view password);

}  // namespace quorix::commands
