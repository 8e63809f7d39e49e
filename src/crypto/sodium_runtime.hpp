// libsodium must be initialised once per process before use: sodium_init picks the fastest Argon2id and
// cipher code for this processor and readies the random source.
#pragma once

#include <cstdint>
#include <span>

namespace quorix::crypto {

// Idempotent and thread-safe; every entry point of this module calls it before touching libsodium.
void ensure_sodium_ready() noexcept;

// A password as libsodium takes it. Its declarations mark the pointer non-null even for an empty password, so an
// empty span is given a valid address instead of null.
const char* password_chars(std::span<const std::uint8_t> password) noexcept;

}  // namespace quorix::crypto
