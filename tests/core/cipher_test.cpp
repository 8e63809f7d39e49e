/*
 * Seals and opens byte strings with XChaCha20-Poly1305 and checks both directions against a known
 * vector, by round trips and with damaged input. The sealed form is the ciphertext with a 16-byte
 * tag after it, and opening needs the same key, nonce and additional data. Outside the vector and
 * the random nonce test, keys and nonces are one byte repeated, so a failing case can be run again
 * unchanged.
 */
#include "crypto/cipher.hpp"

#include <gtest/gtest.h>

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

SecretKey key_of(std::uint8_t fill) {
  std::array<std::uint8_t, kKeySize> raw{};
  raw.fill(fill);
  return SecretKey{std::span<const std::uint8_t, kKeySize>(raw)};
}

Nonce nonce_of(std::uint8_t fill) {
  Nonce n{};
  n.fill(fill);
  return n;
}

std::vector<std::uint8_t> to_vector(std::span<const std::uint8_t> b) { return {b.begin(), b.end()}; }

// The AEAD test vector of the XChaCha20-Poly1305 draft (draft-irtf-cfrg-xchacha, appendix A.3.1).
TEST(Cipher, MatchesTheXChaCha20Poly1305DraftVector) {
  const std::string plaintext =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would "
      "be it.";
  const auto aad = test::hex("50515253c0c1c2c3c4c5c6c7");
  const auto key_bytes = test::hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
  const auto nonce_bytes = test::hex("404142434445464748494a4b4c4d4e4f5051525354555657");
  // The last row is the 16-byte tag and the rows before it are the ciphertext. The sealed bytes
  // are compared whole, so a tag placed in front would fail.
  const auto expected = test::hex(
      "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c54c2"
      "16cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9664c97637da9768812f615c6"
      "8b13b52e"
      "c0875924c1c7987947deafd8780acf49");
  // The fixed-size spans take the length on trust from the count given here, so the hex texts must
  // decode to 32 and 24 bytes. The nonce span only views nonce_bytes, which must outlive it.
  const SecretKey key{std::span<const std::uint8_t, kKeySize>(key_bytes.data(), kKeySize)};
  const std::span<const std::uint8_t, kNonceSize> nonce(nonce_bytes.data(), kNonceSize);

  const auto sealed = encrypt_bytes_with_ad(test::bytes(plaintext), aad, key, nonce);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(*sealed, expected);

  // Opens the expected bytes, not the ones just sealed, so decryption is checked on its own and
  // not only as the inverse of encryption.
  const auto opened = decrypt_bytes_with_ad(expected, aad, key, nonce);
  ASSERT_TRUE(opened);
  EXPECT_EQ(test::text(opened->span()), plaintext);
}

TEST(Cipher, SealedIsSixteenBytesLongerAndOpensBack) {
  const SecretKey key = key_of(7);
  const Nonce nonce = nonce_of(9);
  // The empty text seals to the tag alone. 5000 bytes fill 78 cipher blocks of 64 bytes and leave
  // 8 bytes for a partial one.
  for (const std::string& plaintext : {std::string(), std::string("x"), std::string(5000, 'v')}) {
    const auto sealed = encrypt_bytes(test::bytes(plaintext), key, nonce);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), plaintext.size() + kTagSize);
    const auto opened = decrypt_bytes(*sealed, key, nonce);
    ASSERT_TRUE(opened);
    EXPECT_EQ(test::text(opened->span()), plaintext);
  }
}

TEST(Cipher, InputShorterThanTheTagFails) {
  const std::vector<std::uint8_t> input(kTagSize, 0);
  // Tries the lengths 0 to 15, none of which can hold a tag, so the call must report an error and
  // not compute a negative text length.
  for (std::size_t n = 0; n < kTagSize; ++n) {
    const auto opened = decrypt_bytes(std::span(input).first(n), key_of(1), nonce_of(2));
    ASSERT_FALSE(opened) << n;
    EXPECT_EQ(opened.error(), AppError::crypto("aead::Error"));
  }
}

TEST(Cipher, AnyFlippedBitOfCiphertextTagKeyOrNonceFails) {
  const SecretKey key = key_of(3);
  const Nonce nonce = nonce_of(4);
  const auto sealed = *encrypt_bytes(test::bytes("attack at dawn"), key, nonce);

  // The 14 bytes of text give 30 sealed bytes, so bits 0 to 111 lie in the ciphertext and 112 to
  // 239 in the tag. Bit 13, for example, is mask 32 in byte 1. Each round damages a fresh copy, so
  // exactly one bit is wrong at a time.
  for (std::size_t bit = 0; bit < sealed.size() * 8; ++bit) {
    auto damaged = sealed;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    EXPECT_EQ(decrypt_bytes(damaged, key, nonce).error(), AppError::crypto("aead::Error")) << "sealed bit " << bit;
  }
  for (std::size_t bit = 0; bit < kKeySize * 8; ++bit) {
    auto raw = to_vector(key.span());
    raw[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const SecretKey other{std::span<const std::uint8_t, kKeySize>(raw.data(), kKeySize)};
    EXPECT_FALSE(decrypt_bytes(sealed, other, nonce)) << "key bit " << bit;
  }
  for (std::size_t bit = 0; bit < kNonceSize * 8; ++bit) {
    Nonce other = nonce;
    other[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    EXPECT_FALSE(decrypt_bytes(sealed, key, other)) << "nonce bit " << bit;
  }
}

TEST(Cipher, RandomNoncesDiffer) { EXPECT_NE(random_nonce(), random_nonce()); }

}  // namespace
}  // namespace quorix::crypto
