// XChaCha20-Poly1305 sealing and opening (24-byte nonce, 16-byte tag appended to the ciphertext), for the vault
// payload and the attachment files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::crypto {

inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kTagSize = 16;
using Nonce = std::array<std::uint8_t, kNonceSize>;

// A fresh random nonce; every sealing needs its own.
Nonce random_nonce() noexcept;

// Ciphertext followed by the tag: always exactly 16 bytes longer than `plaintext`. Fails with `Crypto`
// "aead::Error" only for a plaintext beyond the cipher's length limit.
Result<std::vector<std::uint8_t>> encrypt_bytes(std::span<const std::uint8_t> plaintext,
                                                std::span<const std::uint8_t, kKeySize> key,
                                                std::span<const std::uint8_t, kNonceSize> nonce);

// The plaintext of ciphertext-plus-tag, in a wiping buffer. Any failure (wrong key or nonce, altered bytes,
// fewer than 16 bytes) is `Crypto` "aead::Error" and yields no plaintext at all.
Result<SecretBytes> decrypt_bytes(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t, kKeySize> key,
                                  std::span<const std::uint8_t, kNonceSize> nonce);

// The same with associated data, which the stored files never use; it exists so the cipher can be checked
// against published test vectors, which do.
Result<std::vector<std::uint8_t>> encrypt_bytes_with_ad(std::span<const std::uint8_t> plaintext,
                                                        std::span<const std::uint8_t> associated_data,
                                                        std::span<const std::uint8_t, kKeySize> key,
                                                        std::span<const std::uint8_t, kNonceSize> nonce);
Result<SecretBytes> decrypt_bytes_with_ad(std::span<const std::uint8_t> sealed,
                                          std::span<const std::uint8_t> associated_data,
                                          std::span<const std::uint8_t, kKeySize> key,
                                          std::span<const std::uint8_t, kNonceSize> nonce);

}  // namespace quorix::crypto
