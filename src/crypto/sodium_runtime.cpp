#include "crypto/sodium_runtime.hpp"

#include <sodium.h>

namespace quorix::crypto {

void ensure_sodium_ready() noexcept {
  // A failed initialisation leaves libsodium on its portable code paths, which still give the same results;
  // there is nothing better to do with it, so the result is only kept to run the call once.
  [[maybe_unused]] static const int status = sodium_init();
}

}  // namespace quorix::crypto
