// The application's identity as the rest of the program sees it.
#pragma once

#include <string_view>

namespace quorix::config {

inline constexpr std::string_view kProductName = "Quorix";
inline constexpr std::string_view kVersion = "0.1.0";
// Reverse-domain identifier; it also names the data folder.
inline constexpr std::string_view kAppIdentifier = "com.quorix.app";

}  // namespace quorix::config
