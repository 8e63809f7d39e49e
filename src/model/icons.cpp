/*
 * Reduces a requested icon to a name of the set or to nothing: " lock " gives "lock", "Lock" gives
 * nothing.
 */
#include "model/icons.hpp"

#include <algorithm>

#include "model/text_trim.hpp"

namespace quorix {
namespace {

// Counted in bytes; the longest name in the set, "briefcase", has 9.
constexpr std::size_t kLongestIconName = 24;

}  // namespace

std::optional<std::string> sanitize_icon(const std::optional<std::string>& icon) {
  if (!icon) return std::nullopt;
  const std::string_view name = trim_white_space(*icon);
  if (name.empty() || name.size() > kLongestIconName) return std::nullopt;
  if (std::find(kIconNames.begin(), kIconNames.end(), name) == kIconNames.end()) return std::nullopt;
  return std::string(name);
}

}  // namespace quorix
