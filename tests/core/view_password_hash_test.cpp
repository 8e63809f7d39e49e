/*
 * Checks the hashing of view passwords and the verifying of stored hash strings, including strings
 * made elsewhere. Verifying has three outcomes: a match, a mismatch, or an error when the string
 * cannot be taken apart. Comparing the result with true or false therefore also fails on an error,
 * which keeps the last two apart.
 */
#include "crypto/view_password_hash.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <regex>

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

// A PHC string at other costs than ours, made directly with libsodium.
std::string argon2id_string(std::string_view password, std::uint32_t memory_kib, std::uint32_t passes) {
  char out[crypto_pwhash_STRBYTES];
  // libsodium takes the passes before the memory, and the memory in bytes: 4096 KiB becomes
  // 4194304.
  EXPECT_EQ(crypto_pwhash_str_alg(out, password.data(), password.size(), passes, memory_kib * 1024ull,
                                  crypto_pwhash_ALG_ARGON2ID13),
            0);
  return out;
}

TEST(ViewPasswordHash, IsAnArgon2idPhcStringWithAFreshSalt) {
  const auto first = hash_view_password(test::bytes("reveal me"));
  const auto second = hash_view_password(test::bytes("reveal me"));
  ASSERT_TRUE(first && second);
  // Unpadded base64 holds six bits a character, so 22 characters are a 16-byte salt and 43 a
  // 32-byte hash.
  const std::regex shape(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");
  EXPECT_TRUE(std::regex_match(*first, shape)) << *first;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(verify_password_hash(test::bytes("reveal me"), *first), true);
  EXPECT_EQ(verify_password_hash(test::bytes("reveal me"), *second), true);
  EXPECT_EQ(verify_password_hash(test::bytes("reveal mE"), *first), false);
  EXPECT_EQ(verify_password_hash(test::bytes(""), *first), false);
}

TEST(ViewPasswordHash, VerifiesWithTheCostsTheStringNames) {
  // Both costs differ from the 19456 and 2 of our own hashes, so a match is possible only if they
  // are read from the string.
  const std::string stored = argon2id_string("other costs", 4096, 3);
  ASSERT_NE(stored.find("m=4096,t=3,p=1"), std::string::npos);
  EXPECT_EQ(verify_password_hash(test::bytes("other costs"), stored), true);
  EXPECT_EQ(verify_password_hash(test::bytes("other cost"), stored), false);
}

TEST(ViewPasswordHash, MalformedIsAnErrorButUnusableIsAMismatch) {
  EXPECT_EQ(verify_password_hash(test::bytes("pw"), "").error(), AppError::crypto("password hash string missing field"));
  EXPECT_EQ(verify_password_hash(test::bytes("pw"), "$argon2id$v=19$m=8,t=1,p=1$c29tZXNhbHQ$aGFzaA$x").error(),
            AppError::crypto("password hash string contains trailing characters"));

  // 8 KiB and one pass are the lowest costs libsodium accepts, which keeps this quick.
  const std::string good = argon2id_string("pw", 8, 1);
  // Adding 3 steps over "p=1" but keeps the dollar sign, so the rest can follow any other
  // parameters.
  const std::string salt_and_hash = good.substr(good.find("p=1$") + 3);  // "$<salt>$<hash>"
  const std::string mismatches[] = {
      "$argon2id$v=19$m=8,t=1,p=1$c29tZXNhbHQ",              // no hash
      "$argon2d$v=19$m=8,t=1,p=1" + salt_and_hash,  // an algorithm we do not run
      "$argon2id$v=19$m=8,t=1,p=4" + salt_and_hash,  // more lanes than we run
      "$argon2id$v=19$m=2097152,t=1,p=1" + salt_and_hash,  // beyond the memory limit
      "$argon2id$v=19$m=8,t=4294967295,p=1" + salt_and_hash,  // beyond the time limit
      "$argon2id$v=19$t=1,p=1" + salt_and_hash,  // a cost missing
      "$bcrypt$c2FsdA$aGFzaA",
  };
  for (const auto& stored : mismatches) EXPECT_EQ(verify_password_hash(test::bytes("pw"), stored), false) << stored;
  // The salt and hash reused above do verify under their own parameters, so those rows fail for
  // their changed prefix alone.
  EXPECT_EQ(verify_password_hash(test::bytes("pw"), good), true);
}

}  // namespace
}  // namespace quorix::crypto
