// HKDF with HMAC-SHA-256 (RFC 5869) on libsodium's HMAC, and the labelled sub-keys of the vault key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::crypto {

// The info inputs of the key schedule. Every stored vault and attachment file depends on these exact bytes:
// they must never change.
inline constexpr std::string_view kVaultEncKeyLabel = "quorix.vault.enc";
inline constexpr std::string_view kVaultMacKeyLabel = "quorix.vault.mac";
inline constexpr std::string_view kAttachmentKeyLabel = "quorix.attachment.key.1";
static_assert(kVaultEncKeyLabel.size() == 16 && kVaultMacKeyLabel.size() == 16 && kAttachmentKeyLabel.size() == 23);

inline constexpr std::size_t kHkdfHashSize = 32;
inline constexpr std::size_t kHkdfMaxOutput = 255 * kHkdfHashSize;

// Extract: PRK = HMAC-SHA-256(salt, ikm); an empty salt stands for 32 zero bytes.
SecretKey hkdf_sha256_extract(std::span<const std::uint8_t> salt, std::span<const std::uint8_t> ikm);
// Expand: fills `out` (at most 255 * 32 bytes) from the PRK and `info`.
Result<void> hkdf_sha256_expand(std::span<const std::uint8_t, kHkdfHashSize> prk, std::span<const std::uint8_t> info,
                                std::span<std::uint8_t> out);
// Extract with no salt, then expand 32 bytes under `label`.
SecretKey hkdf_sha256_key(std::span<const std::uint8_t> ikm, std::string_view label);

struct SubKeys {
  SecretKey enc_key;  // seals the vault payload
  SecretKey mac_key;  // derived alongside enc_key and not used by anything
};

SubKeys derive_subkeys(const SecretKey& master_key);

}  // namespace quorix::crypto
