/*
 * Encodes bytes through libsodium, whose length includes a terminating NUL, so the string is sized
 * for it and then trimmed.
 */
#include "text/base64.hpp"

#include <sodium.h>

namespace quorix {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');  // includes the final NUL
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  text.pop_back();
  return text;
}

}  // namespace quorix
