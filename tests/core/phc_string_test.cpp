/*
 * Checks parse_phc_string with one complete string, several with parts left out, and a table of
 * malformed ones. Accepted strings are judged by their fields or just by parsing at all, while
 * refused ones are compared as whole AppError values, so the exact wording of each message is part
 * of what is held fixed.
 */
#include "crypto/phc_string.hpp"

#include <gtest/gtest.h>

namespace quorix::crypto {
namespace {

TEST(PhcString, ReadsTheFields) {
  const auto phc = parse_phc_string("$argon2id$v=19$m=19456,t=2,p=1$c29tZXNhbHQ$aGFzaA");
  ASSERT_TRUE(phc);
  EXPECT_EQ(phc->algorithm, "argon2id");
  EXPECT_EQ(phc->version, 19u);
  EXPECT_EQ(phc->param_u32("m"), 19456u);
  EXPECT_EQ(phc->param_u32("t"), 2u);
  EXPECT_EQ(phc->param_u32("p"), 1u);
  // Salt and hash are returned as the encoded text, not as decoded bytes.
  EXPECT_EQ(phc->salt, "c29tZXNhbHQ");
  EXPECT_EQ(phc->hash, "aGFzaA");
}

TEST(PhcString, OptionalPartsMayBeLeftOut) {
  // The fourth string has neither version nor parameters, so its second segment, which holds no
  // `=`, has to pass as the salt.
  const char* well_formed[] = {
      "$argon2id",
      "$argon2id$m=8,t=1,p=1",
      "$argon2id$v=19$c29tZXNhbHQ",
      "$argon2id$c29tZXNhbHQ$aGFzaA",
      "$scrypt$ln=15,r=8,p=1$c2FsdA$aGFzaGhhc2g",
  };
  for (const char* text : well_formed) EXPECT_TRUE(parse_phc_string(text)) << text;
}

TEST(PhcString, MalformedStringsAreNamed) {
  struct Case {
    const char* text;
    const char* detail;
  };
  // `aGFza` fails on length: five characters is one over a multiple of four, which unpadded base64
  // cannot have. A final `$` is a missing field before the hash but trailing characters after it.
  const Case cases[] = {
      {"", "password hash string missing field"},
      {"$", "password hash string missing field"},
      {"argon2id$v=19", "password hash string does not start with `$`"},
      {"$Argon2id$v=19", "password hash string has an invalid algorithm identifier"},
      {"$argon2id$v=019$m=8,t=1,p=1$c2FsdA$aGFzaA", "password hash string has an invalid version"},
      {"$argon2id$v=x$m=8", "password hash string has an invalid version"},
      {"$argon2id$v=19$m=8,t$c2FsdA$aGFzaA", "password hash string has a parameter without a value"},
      {"$argon2id$v=19$m=8,,t=1$c2FsdA$aGFzaA", "password hash string has a parameter without a value"},
      {"$argon2id$v=19$M=8$c2FsdA$aGFzaA", "password hash string has an invalid parameter"},
      {"$argon2id$v=19$m=8,m=9$c2FsdA$aGFzaA", "password hash string has a repeated parameter"},
      {"$argon2id$v=19$m=8$$aGFzaA", "password hash string missing field"},
      {"$argon2id$v=19$m=8$c2F*sdA$aGFzaA", "password hash string has an invalid salt"},
      {"$argon2id$v=19$m=8$c2FsdA$", "password hash string missing field"},
      {"$argon2id$v=19$m=8$c2FsdA$aGFzaA=", "password hash string has an invalid hash"},
      {"$argon2id$v=19$m=8$c2FsdA$aGFza", "password hash string has an invalid hash"},
      {"$argon2id$v=19$m=8$c2FsdA$aGFzaA$", "password hash string contains trailing characters"},
      {"$argon2id$v=19$m=8$c2FsdA$aGFzaA$more", "password hash string contains trailing characters"},
  };
  for (const auto& c : cases) {
    const auto phc = parse_phc_string(c.text);
    ASSERT_FALSE(phc) << c.text;
    EXPECT_EQ(phc.error(), AppError::crypto(c.detail)) << c.text;
  }
}

}  // namespace
}  // namespace quorix::crypto
