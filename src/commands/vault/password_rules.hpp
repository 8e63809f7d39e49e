// What the vault commands hold passwords to, and how they handle them: lengths are counted in bytes of UTF-8
// (although the messages say "characters"), nothing is trimmed or normalised, and two passwords are the same
// only when their bytes are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorix::commands {

inline constexpr std::size_t kMasterPasswordMinBytes = 8;
inline constexpr std::size_t kMasterPasswordMaxBytes = 512;
inline constexpr std::size_t kViewPasswordMinBytes = 6;

inline std::span<const std::uint8_t> password_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Overwrites a password the request brought in with zeros when the command is done with it, on every way out.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& text) noexcept : text_(&text) {}
  // An optional password: wiped when it was given.
  explicit WipeOnExit(std::optional<std::string>& text) noexcept : optional_(&text) {}
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;
  ~WipeOnExit();

 private:
  std::string* text_ = nullptr;
  std::optional<std::string>* optional_ = nullptr;
};

}  // namespace quorix::commands
