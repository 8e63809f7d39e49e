/*
 * Trims and bounds folder names, matches them without regard to ASCII case, and orders folders by
 * position, then name.
 */
#include "commands/entries/folder_rules.hpp"

#include <algorithm>

#include "model/text_trim.hpp"

namespace quorix::commands {
namespace {

// Bytes outside A to Z come back unchanged, including those of multi-byte UTF-8 characters; 'A'
// (65) becomes 'a' (97).
unsigned char fold_ascii_upper(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

Result<std::string> checked_folder_name(std::string_view name) {
  const std::string_view trimmed = trim_white_space(name);
  if (trimmed.empty()) return fail(AppError::serialization("Folder name cannot be empty"));
  if (trimmed.size() > kMaxFolderNameBytes) return fail(AppError::serialization("Folder name too long"));
  return std::string(trimmed);
}

bool same_folder_name(std::string_view a, std::string_view b) {
  // Ranges of different lengths are unequal, so "Work" does not match "Works".
  return std::ranges::equal(a, b, [](char x, char y) {
    return fold_ascii_upper(static_cast<unsigned char>(x)) == fold_ascii_upper(static_cast<unsigned char>(y));
  });
}

bool folder_order_less(std::int32_t position_a, std::string_view name_a, std::int32_t position_b,
                       std::string_view name_b) {
  // Compared rather than subtracted, since a difference of extreme positions could overflow.
  if (position_a != position_b) return position_a < position_b;
  // std::string_view compares through char_traits<char>, which orders bytes as unsigned values.
  return name_a < name_b;
}

}  // namespace quorix::commands
