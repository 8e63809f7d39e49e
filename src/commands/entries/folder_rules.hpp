// Folder names: their checks, when two names count as the same, and the order folders are kept in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxFolderNameBytes = 64;

// The name trimmed, or "Folder name cannot be empty" / "Folder name too long" (over 64 bytes after trimming).
Result<std::string> checked_folder_name(std::string_view name);

// Two names are the same when they are byte for byte equal once the ASCII letters A to Z are folded to lower case.
// Nothing outside ASCII is folded, so the comparison does not depend on any locale.
bool same_folder_name(std::string_view a, std::string_view b);

// The stored order of folders after a reorder: by position (signed), then by the name's bytes (unsigned, so
// upper-case ASCII letters come before lower-case ones, and a prefix comes first).
bool folder_order_less(std::int32_t position_a, std::string_view name_a, std::int32_t position_b,
                       std::string_view name_b);

}  // namespace quorix::commands
