// libsodium must be initialised once per process before use: sodium_init picks the fastest Argon2id and
// cipher code for this processor and readies the random source.
#pragma once

namespace quorix::crypto {

// Idempotent and thread-safe; every entry point of this module calls it before touching libsodium.
void ensure_sodium_ready() noexcept;

}  // namespace quorix::crypto
