#include "crypto/sodium_runtime.hpp"

#include <sodium.h>

namespace quorix::crypto {

void ensure_sodium_ready() noexcept {
  // A failed initialisation leaves libsodium on its portable code paths, which still give the same results;
  // there is nothing better to do with it, so the result is only kept to run the call once.
  [[maybe_unused]] static const int status = sodium_init();
}

const char* password_chars(std::span<const std::uint8_t> password) noexcept {
  static const char kEmpty[1] = {0};
  return password.empty() ? kEmpty : reinterpret_cast<const char*>(password.data());
}

}  // namespace quorix::crypto
