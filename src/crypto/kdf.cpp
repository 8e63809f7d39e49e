#include "crypto/kdf.hpp"

#include <sodium.h>

#include "crypto/sodium_runtime.hpp"

namespace quorix::crypto {

Result<KdfParams> kdf_preset(std::uint8_t level) {
  if (level >= KDF_PRESETS.size()) return fail(AppError::crypto("key derivation level out of range"));
  return KDF_PRESETS[level];
}

namespace {

std::uint32_t distance(std::uint32_t a, std::uint32_t b) noexcept { return a > b ? a - b : b - a; }

}  // namespace

std::uint8_t kdf_level_from_params(std::uint32_t memory_kib, std::uint32_t passes) noexcept {
  std::array<std::uint32_t, 3> d{};
  for (std::size_t i = 0; i < KDF_PRESETS.size(); ++i) {
    // Unsigned 32-bit sum on purpose: the result must be the same for every file on every build, even for
    // costs so far out that the sum wraps.
    d[i] = distance(memory_kib, KDF_PRESETS[i].memory_kib) + distance(passes, KDF_PRESETS[i].passes);
  }
  if (d[0] <= d[1] && d[0] <= d[2]) return 0;  // the lowest level wins every tie it is part of
  if (d[2] <= d[1]) return 2;
  return 1;
}

Result<void> check_kdf_params(const KdfParams& params) {
  if (params.lanes == 0) return fail(AppError::crypto("lanes count is too small"));
  if (params.lanes > kMaxLanes) return fail(AppError::crypto("lanes count is too large"));
  if (params.memory_kib < kMinMemoryKibPerLane * params.lanes) return fail(AppError::crypto("memory cost is too small"));
  if (params.memory_kib > kMaxMemoryKib) return fail(AppError::crypto("memory cost is too large"));
  if (params.passes == 0) return fail(AppError::crypto("time cost is too small"));
  if (params.passes > kMaxPasses) return fail(AppError::crypto("time cost is too large"));
  return {};
}

Result<SecretKey> derive_master_key(std::span<const std::uint8_t> password, std::span<const std::uint8_t, kSaltSize> salt,
                                    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes) {
  return derive_master_key(password, salt, KdfParams{memory_kib, passes, lanes});
}

Result<SecretKey> derive_master_key(std::span<const std::uint8_t> password, std::span<const std::uint8_t, kSaltSize> salt,
                                    const KdfParams& params) {
  if (auto ok = check_kdf_params(params); !ok) return fail(std::move(ok.error()));
  static_assert(kSaltSize == crypto_pwhash_argon2id_SALTBYTES);
  ensure_sodium_ready();
  SecretKey key;
  // libsodium runs Argon2id with one lane, which `check_kdf_params` has made sure of.
  const int rc = crypto_pwhash_argon2id(key.data(), key.size(), password_chars(password),
                                        password.size(), salt.data(), params.passes,
                                        static_cast<std::size_t>(params.memory_kib) * 1024U,
                                        crypto_pwhash_argon2id_ALG_ARGON2ID13);
  if (rc != 0) return fail(AppError::crypto("memory allocation failed"));
  return key;
}

}  // namespace quorix::crypto
