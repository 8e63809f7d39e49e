// The icon set: the only names the item commands store as an item's icon.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

inline constexpr std::array<std::string_view, 24> kIconNames = {
    "key",  "lock", "globe", "mail",  "credit", "shopping", "social", "game",   "wifi", "cloud", "server", "code",
    "folder", "fileText", "shield", "briefcase", "home", "work", "music", "camera", "link", "box", "star", "heart"};

// The icon to store for a requested one: the name trimmed of Unicode white space at both ends when it is exactly
// (case included) one of the set, otherwise nothing. Never fails: a name outside the set silently becomes nothing.
std::optional<std::string> sanitize_icon(const std::optional<std::string>& icon);

}  // namespace quorix
