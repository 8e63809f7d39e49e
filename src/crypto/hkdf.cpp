/*
 * Turns key material into labelled keys in two steps: extract condenses the input into one
 * pseudorandom key, and expand stretches that into as many bytes as asked for. The same input and
 * label give the same key each time, so derived keys need not be stored.
 */
#include "crypto/hkdf.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "crypto/sodium_runtime.hpp"

namespace quorix::crypto {

namespace {

// libsodium's HMAC state holds key-dependent hash states; it is wiped with everything else on the way out.
struct HmacState {
  crypto_auth_hmacsha256_state state;
  // Keyed on construction and good for one message: after final, a new object is needed.
  HmacState(std::span<const std::uint8_t> key) { crypto_auth_hmacsha256_init(&state, key.data(), key.size()); }
  ~HmacState() { sodium_memzero(&state, sizeof state); }
  void update(std::span<const std::uint8_t> bytes) {
    // An empty span may carry a null pointer, so it is not passed on; it would add nothing to the
    // hash anyway.
    if (!bytes.empty()) crypto_auth_hmacsha256_update(&state, bytes.data(), bytes.size());
  }
  void final(std::span<std::uint8_t, kHkdfHashSize> out) { crypto_auth_hmacsha256_final(&state, out.data()); }
};

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

SecretKey hkdf_sha256_extract(std::span<const std::uint8_t> salt, std::span<const std::uint8_t> ikm) {
  ensure_sodium_ready();
  static constexpr std::array<std::uint8_t, kHkdfHashSize> kZeroSalt{};
  HmacState hmac(salt.empty() ? std::span<const std::uint8_t>(kZeroSalt) : salt);
  hmac.update(ikm);
  SecretKey prk;
  hmac.final(prk.span());
  return prk;
}

Result<void> hkdf_sha256_expand(std::span<const std::uint8_t, kHkdfHashSize> prk, std::span<const std::uint8_t> info,
                                std::span<std::uint8_t> out) {
  if (out.size() > kHkdfMaxOutput) return fail(AppError::crypto("HKDF output is too long"));
  ensure_sodium_ready();
  SecretKey block;  // T(i), wiped on the way out
  std::size_t done = 0;
  // The counter is one byte, which is why the output is limited to 255 blocks. For 40 bytes, block
  // 1 gives 32 and block 2 the remaining 8.
  for (std::uint8_t counter = 1; done < out.size(); ++counter) {
    HmacState hmac(prk);
    // Each block is chained to the one before; the first has none to include.
    if (counter > 1) hmac.update(block.span());
    hmac.update(info);
    hmac.update(std::span<const std::uint8_t>(&counter, 1));
    hmac.final(block.span());
    const std::size_t take = std::min(kHkdfHashSize, out.size() - done);
    std::copy_n(block.data(), take, out.data() + done);
    done += take;
  }
  return {};
}

SecretKey hkdf_sha256_key(std::span<const std::uint8_t> ikm, std::string_view label) {
  const SecretKey prk = hkdf_sha256_extract({}, ikm);
  SecretKey key;
  // 32 bytes is far below the 255-block limit, so expanding cannot fail here.
  [[maybe_unused]] const auto expanded = hkdf_sha256_expand(prk, as_bytes(label), key.span());
  return key;
}

SubKeys derive_subkeys(const SecretKey& master_key) {
  // One extract serves both keys, and the differing labels keep them apart. enc_key equals what
  // hkdf_sha256_key gives for the same master key and label.
  const SecretKey prk = hkdf_sha256_extract({}, master_key.span());
  SubKeys keys;
  [[maybe_unused]] const auto enc = hkdf_sha256_expand(prk, as_bytes(kVaultEncKeyLabel), keys.enc_key.span());
  [[maybe_unused]] const auto mac = hkdf_sha256_expand(prk, as_bytes(kVaultMacKeyLabel), keys.mac_key.span());
  return keys;
}

}  // namespace quorix::crypto
