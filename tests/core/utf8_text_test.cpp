#include "text/utf8_text.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;
  std::string lossy;
};

TEST(Utf8Text, ValidatesAndReplacesMaximalIllFormedParts) {
  const std::string r = "\xEF\xBF\xBD";
  const Utf8Case cases[] = {
      {"", true, ""},
      {"plain ascii", true, "plain ascii"},
      {"\xC3\xA9\xF0\x9F\x98\x80", true, "\xC3\xA9\xF0\x9F\x98\x80"},  // é and an emoji
      {"\xEF\xBB\xBFtext", true, "\xEF\xBB\xBFtext"},                  // a byte-order mark is a character
      {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},                  // U+10FFFF
      {"a\xFFz", false, "a" + r + "z"},
      {"\xC0\xAF", false, r + r},                      // overlong slash
      {"\xE0\x80\x80", false, r + r + r},              // overlong, each byte its own part
      {"\xED\xA0\x80", false, r + r + r},              // surrogate U+D800
      {"\xF4\x90\x80\x80", false, r + r + r + r},      // above U+10FFFF
      {"\xE2\x82", false, r},                          // cut at the end: one part
      {"\xF0\x9F\x98" "A", false, r + "A"},            // cut before an ASCII byte
      {"\x80", false, r},                              // lone continuation byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.lossy;
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy);
  }
}

TEST(Utf8Text, PrefixCountsCharactersNotBytes) {
  EXPECT_EQ(utf8_prefix("abcdef", 3), "abc");
  EXPECT_EQ(utf8_prefix("abc", 3), "abc");
  EXPECT_EQ(utf8_prefix("ab", 3), "ab");
  EXPECT_EQ(utf8_prefix("", 3), "");
  EXPECT_EQ(utf8_prefix("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3), "\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(utf8_prefix("a\xF0\x9F\x98\x80z", 2), "a\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quorix::commands
