// What an entry's password must satisfy before an entry is added or changed; its title follows the entry-title
// rule of frame/item_name_rules.hpp.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxEntryPasswordBytes = 512;

// "Password too long" for a password over 512 bytes as sent; passwords are never trimmed, so blanks count.
Result<void> check_entry_password(std::string_view password);

}  // namespace quorix::commands
