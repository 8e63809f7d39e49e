#include "commands/entries/item_position.hpp"

namespace quorix::commands {

std::int32_t wrapped_position(std::int32_t base, std::size_t offset) {
  // Unsigned arithmetic wraps by definition; the conversion back to signed is modular since C++20.
  const auto sum = static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(offset);
  return static_cast<std::int32_t>(sum);
}

}  // namespace quorix::commands
