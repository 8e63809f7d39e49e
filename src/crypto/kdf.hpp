// Password-based key derivation: Argon2id (version 0x13) in raw mode, its three cost presets, and the level
// that a file's stored costs map to.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "crypto/secure_buffer.hpp"
#include "model/app_error.hpp"

namespace quorix::crypto {

struct KdfParams {
  std::uint32_t memory_kib = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;

  friend bool operator==(const KdfParams&, const KdfParams&) = default;
};

// Indexed by the key-derivation level (`kdf_level`): 0, 1 or 2. Files depend on these values; never change them.
inline constexpr std::array<KdfParams, 3> KDF_PRESETS = {{
    {15360, 2, 1},   // 15 MiB
    {65536, 3, 1},   // 64 MiB, the level of every new vault
    {262144, 4, 1},  // 256 MiB
}};
inline constexpr std::uint8_t kNewVaultKdfLevel = 1;

inline constexpr std::size_t kSaltSize = 16;
using Salt = std::array<std::uint8_t, kSaltSize>;

// Limits on costs we accept at all. Costs come from files that may be damaged or altered, so anything beyond
// these is refused before a single byte is allocated; the presets sit well inside them.
inline constexpr std::uint32_t kMinMemoryKibPerLane = 8;
inline constexpr std::uint32_t kMaxMemoryKib = 1'048'576;  // 1 GiB
inline constexpr std::uint32_t kMaxPasses = 64;
inline constexpr std::uint32_t kMaxLanes = 1;  // derivation runs on the calling thread, one lane

// The preset of `level`; levels above 2 have none.
Result<KdfParams> kdf_preset(std::uint8_t level);

// The level whose preset is nearest to the given costs (lanes play no part). Never fails.
std::uint8_t kdf_level_from_params(std::uint32_t memory_kib, std::uint32_t passes) noexcept;

// Refuses costs that Argon2id does not allow or that are beyond our limits, with a `Crypto` error naming the
// offending cost ("memory cost is too small", "time cost is too large", "lanes count is too large", ...).
Result<void> check_kdf_params(const KdfParams& params);

// Argon2id raw output of 32 bytes for the password and salt at exactly the given costs. The costs are checked
// first (`check_kdf_params`), so a refused cost costs no work.
Result<SecretKey> derive_master_key(std::span<const std::uint8_t> password, std::span<const std::uint8_t, kSaltSize> salt,
                                    std::uint32_t memory_kib, std::uint32_t passes, std::uint32_t lanes);
Result<SecretKey> derive_master_key(std::span<const std::uint8_t> password, std::span<const std::uint8_t, kSaltSize> salt,
                                    const KdfParams& params);

}  // namespace quorix::crypto
