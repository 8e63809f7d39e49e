// What a text note's content and format must satisfy; its title follows the entry-title rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxNoteContentBytes = 524288;  // 512 KiB

// "Content too large (max 512 KB)" for content over 524288 bytes; content is never trimmed.
Result<void> check_note_content(std::string_view content);

// "markdown" only for exactly that word; anything else, absence included, is "plain".
std::string note_format(const std::optional<std::string>& requested);

}  // namespace quorix::commands
