// The title and name rules that several kinds of item share: login entries and text notes follow the entry-title
// rule; cards, authenticator entries and backup-code lists follow the card-name rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxEntryTitleBytes = 256;
inline constexpr std::size_t kMaxCardNameBytes = 128;

// The title trimmed, or "Title cannot be empty" / "Title too long" (over 256 bytes of UTF-8 after trimming).
Result<std::string> checked_entry_title(std::string_view title);

// The name trimmed; empty fails with `empty_message` (adding and updating word it differently), over 128 bytes
// with "Name too long".
Result<std::string> checked_card_name(std::string_view name, std::string_view empty_message);

}  // namespace quorix::commands
