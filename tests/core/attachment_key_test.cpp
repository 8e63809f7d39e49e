/*
 * Pins how the attachment key is derived from the master password, a salt and a level. The tests
 * check which salts are refused, rebuild the key from its two steps, and change one input at a
 * time to see the key change. The last one ties the session overload to the overload with explicit
 * arguments.
 */
#include "store/attachment_key.hpp"

#include <gtest/gtest.h>

#include "crypto/hkdf.hpp"
#include "crypto/kdf.hpp"
#include "crypto_test_support.hpp"

namespace quorix::store {
namespace {

const std::vector<std::uint8_t> kSalt(16, 0x5a);

TEST(AttachmentKey, NeedsASaltOfExactlySixteenBytes) {
  // The vectors are named because the spans in the list only point at them. A missing salt, an
  // empty one and lengths of 15 and 17 must all give the same error.
  const std::vector<std::uint8_t> short_salt(15, 1), long_salt(17, 1), empty_salt;
  const std::optional<std::span<const std::uint8_t>> cases[] = {std::nullopt, short_salt, long_salt, empty_salt};
  for (const auto& salt : cases) {
    const auto key = derive_attachment_key(test::bytes("master password"), salt, 0);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error(), AppError::serialization("attachment salt missing or invalid"));
  }
}

TEST(AttachmentKey, IsArgon2idAtThePresetThenTheAttachmentLabel) {
  const auto key = derive_attachment_key(test::bytes("master password"), kSalt, 0);
  ASSERT_TRUE(key);
  // Level 0 selects the first preset. The stretched key is an intermediate value, and only the
  // labelled HKDF step turns it into the attachment key.
  const auto stretched =
      crypto::derive_master_key(test::bytes("master password"), std::span<const std::uint8_t, 16>(kSalt.data(), 16),
                                crypto::KDF_PRESETS[0]);
  EXPECT_EQ(*key, crypto::hkdf_sha256_key(stretched->span(), crypto::kAttachmentKeyLabel));
  // Not the raw Argon2id output, and stable for the same inputs.
  EXPECT_FALSE(*key == *stretched);
  EXPECT_EQ(*derive_attachment_key(test::bytes("master password"), kSalt, 0), *key);
}

TEST(AttachmentKey, DependsOnPasswordSaltAndLevel) {
  const auto key = *derive_attachment_key(test::bytes("master password"), kSalt, 0);
  const std::vector<std::uint8_t> other_salt(16, 0x5b);
  EXPECT_FALSE(*derive_attachment_key(test::bytes("master passwore"), kSalt, 0) == key);
  EXPECT_FALSE(*derive_attachment_key(test::bytes("master password"), other_salt, 0) == key);
  EXPECT_FALSE(*derive_attachment_key(test::bytes("master password"), kSalt, 1) == key);
  // A level of 3 is an error, not a fallback to another preset.
  EXPECT_FALSE(derive_attachment_key(test::bytes("master password"), kSalt, 3));
}

TEST(AttachmentKey, OfASessionUsesItsPasswordSaltAndLevel) {
  Session session;
  session.master_password = crypto::SecretBytes::from_text("master password");
  session.kdf_level = 0;
  // A session without a salt is refused; deriving does not create one.
  EXPECT_EQ(derive_attachment_key(session).error(), AppError::serialization("attachment salt missing or invalid"));
  session.vault.settings.attachment_salt = kSalt;
  EXPECT_EQ(*derive_attachment_key(session), *derive_attachment_key(test::bytes("master password"), kSalt, 0));
}

}  // namespace
}  // namespace quorix::store
