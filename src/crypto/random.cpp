/*
 * Readies libsodium before each draw; an empty span returns without asking for bytes.
 */
#include "crypto/random.hpp"

#include <sodium.h>

#include "crypto/sodium_runtime.hpp"

namespace quorix::crypto {

void random_bytes(std::span<std::uint8_t> out) noexcept {
  ensure_sodium_ready();
  if (!out.empty()) randombytes_buf(out.data(), out.size());
}

}  // namespace quorix::crypto
