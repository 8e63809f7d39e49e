/*
 * Base32 is checked in both directions: bytes are encoded to upper-case text without padding, and
 * the strict decoder turns such text back or returns no value. Fixed vectors pin the alphabet, a
 * growing buffer covers the lengths, and the last cases show what happens to bits that do not fill
 * a byte.
 */
#include "text/base32.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix::commands {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base32, EncodesAndDecodesTheStandardVectorsWithoutPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"f", "MY"},           {"fo", "MZXQ"},          {"foo", "MZXW6"},
      {"foob", "MZXW6YQ"}, {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base32_encode(bytes_of(plain)), encoded) << plain;
    EXPECT_EQ(base32_decode_strict(encoded), bytes_of(plain)) << encoded;
  }
}

TEST(Base32, RoundTripsEveryLengthAndByteValue) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(base32_decode_strict(base32_encode(data)), data) << i;
    // Five bits go into each character, rounded up: one byte gives (8 + 4) / 5 = 2 characters.
    EXPECT_EQ(base32_encode(data).size(), (data.size() * 8 + 4) / 5);
    // Since 37 is odd, the first 256 values pushed are all different and cover every byte value.
    data.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  }
}

TEST(Base32, RefusesEverythingOutsideTheUpperCaseAlphabet) {
  for (const char* text : {"mzxw6", "MZXW6===", "MZXW6YQ=", "MZ XW", "MZ-XW", "MZ0Q", "MZ1Q", "MZ8Q", "MZ9Q",
                           "MZ\xC3\x89Q", "MZ\tQ", "="}) {
    EXPECT_FALSE(base32_decode_strict(text).has_value()) << text;
  }
}

TEST(Base32, GivesFloorOfFiveEighthsBytesAndDropsLeftoverBits) {
  EXPECT_EQ(base32_decode_strict("A")->size(), 0u);
  EXPECT_EQ(base32_decode_strict("AB")->size(), 1u);
  // 25 characters carry 125 bits, which is 15 whole bytes; one more character makes 130 bits and
  // 16 bytes.
  EXPECT_EQ(base32_decode_strict(std::string(25, 'A'))->size(), 15u);
  EXPECT_EQ(base32_decode_strict(std::string(26, 'A'))->size(), 16u);
  // "MZ" carries 10 bits: the first 8 are 'f', the last two (non-zero here) are dropped without complaint.
  EXPECT_EQ(base32_decode_strict("MZ"), bytes_of("f"));
  // Differs from "MZ" only in the dropped bits, so two texts can decode to the same bytes.
  EXPECT_EQ(base32_decode_strict("M3"), bytes_of("f"));
}

}  // namespace
}  // namespace quorix::commands
