/*
 * Checks how a master password becomes a key: the costs of the presets, the limits on costs, the
 * choice of a preset for given costs, and the Argon2id result. derive_master_key reports costs
 * outside the limits with the same errors as check_kdf_params. The derivations that do run use 64
 * or 72 KiB and one or two passes, far below the presets, which keeps them quick.
 */
#include "crypto/kdf.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

// The two salts hold the same bytes with the first and last swapped, so they differ only in order.
const Salt kSaltA{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const Salt kSaltB{16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};

// These numbers belong to the stored format, so a changed preset must fail here. Level 3 is the
// first one without a preset.
TEST(KdfPresets, AreTheStoredFormatsValues) {
  EXPECT_EQ(KDF_PRESETS[0], (KdfParams{15360, 2, 1}));
  EXPECT_EQ(KDF_PRESETS[1], (KdfParams{65536, 3, 1}));
  EXPECT_EQ(KDF_PRESETS[2], (KdfParams{262144, 4, 1}));
  EXPECT_EQ(kNewVaultKdfLevel, 1);
  for (std::uint8_t level = 0; level < 3; ++level) {
    EXPECT_EQ(KDF_PRESETS[level].passes, level + 2u);
    EXPECT_TRUE(check_kdf_params(KDF_PRESETS[level]));
  }
  EXPECT_FALSE(kdf_preset(3));
}

// 40448 KiB lies 25088 from both level 0 and level 1, so the passes decide: 2 gives level 0, 3
// gives level 1. The same holds for 163840 between levels 1 and 2. Elsewhere memory outweighs
// passes: 1000000 KiB with a single pass is still level 2.
TEST(KdfLevelFromParams, PicksTheNearestPreset) {
  struct Case {
    std::uint32_t memory, passes;
    std::uint8_t level;
  };
  const Case cases[] = {
      {15360, 2, 0},  {65536, 3, 1},      {262144, 4, 2},  {40448, 2, 0}, {40448, 3, 1},
      {163840, 3, 1}, {163840, 4, 2},     {1000000, 1, 2}, {0, 0, 0},     {4294967295u, 4, 2},
      {40448, 4, 1},  // tie 0/1 broken by passes toward level 1
      {4294967295u, 4294967295u, 2},  // the distance sums wrap modulo 2^32
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kdf_level_from_params(c.memory, c.passes), c.level) << c.memory << ", " << c.passes;
  }
}

// Both ends of each range are tried with their neighbours: memory from 8 to 1048576 KiB, passes
// from 1 to 64, and exactly one lane.
TEST(CheckKdfParams, RefusesCostsOutsideTheLimits) {
  struct Case {
    KdfParams params;
    const char* detail;  // nullptr: accepted
  };
  const Case cases[] = {
      {{8, 1, 1}, nullptr},
      {{1'048'576, 64, 1}, nullptr},
      {{7, 1, 1}, "memory cost is too small"},
      {{0, 1, 1}, "memory cost is too small"},
      {{1'048'577, 1, 1}, "memory cost is too large"},
      {{4294967295u, 1, 1}, "memory cost is too large"},
      {{8, 0, 1}, "time cost is too small"},
      {{8, 65, 1}, "time cost is too large"},
      {{8, 1, 0}, "lanes count is too small"},
      {{65536, 3, 2}, "lanes count is too large"},
      {{65536, 3, 4294967295u}, "lanes count is too large"},
  };
  for (const auto& c : cases) {
    const auto result = check_kdf_params(c.params);
    if (c.detail == nullptr) {
      EXPECT_TRUE(result) << c.params.memory_kib;
    } else {
      // Stops the test here if the costs were accepted, since there would be no error to read.
      ASSERT_FALSE(result) << c.detail;
      EXPECT_EQ(result.error(), AppError::crypto(c.detail));
    }
  }
}

// Each unequal case changes a single input against the first key: salt, one letter of the
// password, memory, then passes.
TEST(DeriveMasterKey, IsDeterministicAndDependsOnEveryInput) {
  const auto key = derive_master_key(test::bytes("correct horse"), kSaltA, 64, 1, 1);
  ASSERT_TRUE(key);
  EXPECT_EQ(*derive_master_key(test::bytes("correct horse"), kSaltA, 64, 1, 1), *key);
  EXPECT_FALSE(*derive_master_key(test::bytes("correct horse"), kSaltB, 64, 1, 1) == *key);
  EXPECT_FALSE(*derive_master_key(test::bytes("correct horsE"), kSaltA, 64, 1, 1) == *key);
  EXPECT_FALSE(*derive_master_key(test::bytes("correct horse"), kSaltA, 72, 1, 1) == *key);
  EXPECT_FALSE(*derive_master_key(test::bytes("correct horse"), kSaltA, 64, 2, 1) == *key);
  EXPECT_TRUE(derive_master_key({}, kSaltA, 64, 1, 1));  // the empty password is a password like any other
}

// The other derivation tests compare the function only with itself; this one ties it to the
// standard, so vaults stay readable if the implementation is exchanged.
TEST(DeriveMasterKey, MatchesArgon2idAtTheGivenCosts) {
  // Argon2id v19, password "password", salt "somesaltsomesalt", m=64 KiB, t=2, p=1, 32-byte raw output.
  const Salt salt{'s', 'o', 'm', 'e', 's', 'a', 'l', 't', 's', 'o', 'm', 'e', 's', 'a', 'l', 't'};
  const auto key = derive_master_key(test::bytes("password"), salt, 64, 2, 1);
  ASSERT_TRUE(key);
  // Computed with an independent Argon2id implementation.
  const auto expected = test::hex("1a98fba8e6394425c9bdc333a9c750aaf811df070f5fb4a5788e1cf4db5793a1");
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), key->data(), key->data() + key->size()));
}

TEST(DeriveMasterKey, RefusedCostsDoNoWork) {
  // A damaged header could name 4 TiB and four billion passes: without the refusal up front this test would
  // not finish.
  const auto huge = derive_master_key(test::bytes("pw"), kSaltA, 4294967295u, 4294967295u, 1);
  const auto zero_passes = derive_master_key(test::bytes("pw"), kSaltA, 65536, 0, 1);
  const auto zero_memory = derive_master_key(test::bytes("pw"), kSaltA, 0, 3, 1);
  const auto zero_lanes = derive_master_key(test::bytes("pw"), kSaltA, 65536, 3, 0);
  // Both costs are over their limits here, and the answer names memory: it is checked before the
  // passes.
  EXPECT_EQ(huge.error(), AppError::crypto("memory cost is too large"));
  EXPECT_EQ(zero_passes.error(), AppError::crypto("time cost is too small"));
  EXPECT_EQ(zero_memory.error(), AppError::crypto("memory cost is too small"));
  EXPECT_EQ(zero_lanes.error(), AppError::crypto("lanes count is too small"));
}

}  // namespace
}  // namespace quorix::crypto
