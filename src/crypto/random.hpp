// Fresh random bytes for salts, nonces and padding, from libsodium's generator (on Linux it reads the
// kernel's getrandom source directly).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quorix::crypto {

void random_bytes(std::span<std::uint8_t> out) noexcept;

template <std::size_t N>
std::array<std::uint8_t, N> random_array() noexcept {
  std::array<std::uint8_t, N> out;
  random_bytes(out);
  return out;
}

}  // namespace quorix::crypto
