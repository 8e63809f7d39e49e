// Manual ordering positions of entries and folders: signed 32-bit numbers whose sums wrap around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorix::commands {

// `base + offset` wrapped into a signed 32-bit number (so 2147483647 + 1 gives -2147483648). Computed without
// signed overflow.
std::int32_t wrapped_position(std::int32_t base, std::size_t offset);

// Tracks the largest position among a list's items (signed comparison) to give the position of an item appended
// after them: one more than the largest, wrapping; 0 for an empty list.
class NextPosition {
 public:
  void see(std::int32_t position) {
    if (!largest_ || position > *largest_) largest_ = position;
  }
  std::int32_t value() const { return largest_ ? wrapped_position(*largest_, 1) : 0; }

 private:
  std::optional<std::int32_t> largest_;
};

}  // namespace quorix::commands
