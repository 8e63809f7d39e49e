/*
 * Seals and opens byte strings with libsodium's XChaCha20-Poly1305. The plain versions pass empty
 * associated data to the versions that take it, so there is one path for each direction. The nonce
 * is not part of the sealed output: the caller has to keep it and hand the same one back to open
 * the data.
 */
#include "crypto/cipher.hpp"

#include <sodium.h>

#include "crypto/random.hpp"
#include "crypto/sodium_runtime.hpp"

namespace quorix::crypto {

namespace {

// One text for every failure, so a caller cannot tell a wrong key from altered bytes.
AppError aead_error() { return AppError::crypto("aead::Error"); }

// The header spells the sizes out without including libsodium; these checks stop the build if they
// ever disagree with the library.
static_assert(kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

}  // namespace

// At 24 bytes, nonces can be drawn at random with a negligible chance of a repeat, so no counter
// has to be stored.
Nonce random_nonce() noexcept { return random_array<kNonceSize>(); }

Result<std::vector<std::uint8_t>> encrypt_bytes(std::span<const std::uint8_t> plaintext,
                                                std::span<const std::uint8_t, kKeySize> key,
                                                std::span<const std::uint8_t, kNonceSize> nonce) {
  return encrypt_bytes_with_ad(plaintext, {}, key, nonce);
}

Result<SecretBytes> decrypt_bytes(std::span<const std::uint8_t> sealed, std::span<const std::uint8_t, kKeySize> key,
                                  std::span<const std::uint8_t, kNonceSize> nonce) {
  return decrypt_bytes_with_ad(sealed, {}, key, nonce);
}

Result<std::vector<std::uint8_t>> encrypt_bytes_with_ad(std::span<const std::uint8_t> plaintext,
                                                        std::span<const std::uint8_t> associated_data,
                                                        std::span<const std::uint8_t, kKeySize> key,
                                                        std::span<const std::uint8_t, kNonceSize> nonce) {
  // Checked before the buffer is sized, so that adding the tag length cannot overflow.
  if (plaintext.size() > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX - kTagSize) return fail(aead_error());
  ensure_sodium_ready();
  // Room for ciphertext and tag: 5 bytes of plaintext give 21.
  std::vector<std::uint8_t> sealed(plaintext.size() + kTagSize);
  unsigned long long sealed_len = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data(), &sealed_len, plaintext.data(), plaintext.size(),
                                                 associated_data.data(), associated_data.size(), nullptr,
                                                 nonce.data(), key.data()) != 0) {
    return fail(aead_error());
  }
  sealed.resize(static_cast<std::size_t>(sealed_len));
  return sealed;
}

Result<SecretBytes> decrypt_bytes_with_ad(std::span<const std::uint8_t> sealed,
                                          std::span<const std::uint8_t> associated_data,
                                          std::span<const std::uint8_t, kKeySize> key,
                                          std::span<const std::uint8_t, kNonceSize> nonce) {
  // Without this check, the subtraction below would wrap around to a huge size. Exactly 16 bytes
  // is allowed: that is a sealed empty plaintext, and its tag is still verified.
  if (sealed.size() < kTagSize) return fail(aead_error());
  ensure_sodium_ready();
  auto plaintext = SecretBytes::for_overwrite(sealed.size() - kTagSize);
  unsigned long long plaintext_len = 0;
  // libsodium checks the tag before it writes any plaintext; on a failure the buffer is wiped as it is released.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), &plaintext_len, nullptr, sealed.data(),
                                                 sealed.size(), associated_data.data(), associated_data.size(),
                                                 nonce.data(), key.data()) != 0) {
    return fail(aead_error());
  }
  return plaintext;
}

}  // namespace quorix::crypto
