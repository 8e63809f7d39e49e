// The password to reveal is kept only as an Argon2id PHC string; these make and check such strings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::crypto {

// Costs of a new view-password hash (Argon2id version 19).
inline constexpr std::uint32_t kViewHashMemoryKib = 19456;
inline constexpr std::uint32_t kViewHashPasses = 2;

// A new PHC string `$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>` with a fresh 16-byte salt.
Result<std::string> hash_view_password(std::span<const std::uint8_t> password);

// Whether `password` matches the stored PHC string, recomputed with the algorithm, version, costs and salt the
// string names. A string that is not a PHC string at all is `Crypto` with the reader's description; every other
// failure to match (wrong password, unsupported algorithm or costs, no hash) is false.
Result<bool> verify_password_hash(std::span<const std::uint8_t> password, std::string_view stored);

}  // namespace quorix::crypto
