/*
 * Moves each setting to the nearest value in its range: a lock timeout of 10 becomes 30, 5000
 * becomes 3600, 300 stays.
 */
#include "commands/vault/settings_bounds.hpp"

#include <algorithm>

namespace quorix::commands {

std::uint64_t bound_lock_timeout_secs(std::uint64_t value) {
  return std::clamp(value, kLockTimeoutMinSecs, kLockTimeoutMaxSecs);
}

std::uint64_t bound_clipboard_clear_secs(std::uint64_t value) {
  return std::clamp(value, kClipboardClearMinSecs, kClipboardClearMaxSecs);
}

std::uint64_t bound_reveal_timeout_secs(std::uint64_t value) {
  return std::clamp(value, kRevealTimeoutMinSecs, kRevealTimeoutMaxSecs);
}

// Only the upper end needs holding: 40 becomes 24.
std::uint8_t bound_blur_strength_px(std::uint8_t value) { return std::min(value, kBlurStrengthMaxPx); }

}  // namespace quorix::commands
