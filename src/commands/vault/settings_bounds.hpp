// The bounds the user settings are held to when they are changed. Bounding never refuses: a value outside the
// range is moved to its nearest end, silently.
#pragma once

#include <cstdint>

namespace quorix::commands {

inline constexpr std::uint64_t kLockTimeoutMinSecs = 30;
inline constexpr std::uint64_t kLockTimeoutMaxSecs = 3600;
inline constexpr std::uint64_t kClipboardClearMinSecs = 5;
inline constexpr std::uint64_t kClipboardClearMaxSecs = 300;
inline constexpr std::uint64_t kRevealTimeoutMinSecs = 3;
inline constexpr std::uint64_t kRevealTimeoutMaxSecs = 60;
inline constexpr std::uint8_t kBlurStrengthMaxPx = 24;

std::uint64_t bound_lock_timeout_secs(std::uint64_t value);
std::uint64_t bound_clipboard_clear_secs(std::uint64_t value);
std::uint64_t bound_reveal_timeout_secs(std::uint64_t value);
// No lower bound: 0 means no blur.
std::uint8_t bound_blur_strength_px(std::uint8_t value);

}  // namespace quorix::commands
