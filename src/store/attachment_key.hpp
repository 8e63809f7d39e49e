// The key of the attachment files: Argon2id of the master password with the vault's attachment salt at the
// session's preset, then HKDF under the attachment label. Derived afresh for every attachment operation and
// never stored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "crypto/secure_buffer.hpp"
#include "store/session.hpp"
#include "model/app_error.hpp"

namespace quorix::store {

// `attachment_salt` is the settings' salt (absent when the vault has none); only exactly 16 bytes are usable.
Result<crypto::SecretKey> derive_attachment_key(std::span<const std::uint8_t> master_password,
                                        std::optional<std::span<const std::uint8_t>> attachment_salt,
                                        std::uint8_t kdf_level);

// The attachment key of the open session: its password, its level and its vault's `attachment_salt`. Missing or
// malformed salt: `Serialization` "attachment salt missing or invalid". The caller holds the session lock.
Result<crypto::SecretKey> derive_attachment_key(const Session& session);

}  // namespace quorix::store
