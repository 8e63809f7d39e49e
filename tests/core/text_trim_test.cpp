#include "model/text_trim.hpp"

#include <gtest/gtest.h>

namespace quorix {
namespace {

struct TrimCase {
  std::string_view input;
  std::string_view trimmed;
};

TEST(TrimWhiteSpace, RemovesEveryWhiteSpaceCharacterAtBothEndsOnly) {
  const TrimCase cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"  two words  ", "two words"},
      {"\t\n\v\f\r x \r\f\v\n\t", "x"},
      {"\u0085\u00A0x\u00A0\u0085", "x"},
      {"\u1680\u2000\u2001\u2002\u2003\u2004\u2005x\u2006\u2007\u2008\u2009\u200A", "x"},
      {"\u2028\u2029\u202F\u205F\u3000x\u3000", "x"},
      {"\u3000\u3000\u3000", ""},
      {" \u00A0 \t", ""},
      {"a \u3000 b", "a \u3000 b"},  // inside the text it stays
      // Near neighbours that are not white space: zero-width space, word joiner, BOM, U+2030, U+180E.
      {"\u200Bx\u200B", "\u200Bx\u200B"},
      {"\u2060x\uFEFF", "\u2060x\uFEFF"},
      {"\u2030x\u180E", "\u2030x\u180E"},
      {" \xC2 ", "\xC2"},  // a stray byte is kept, never split
      {"\xE2\x80", "\xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.input), c.trimmed) << c.input;
}

TEST(TrimmedOrAbsent, GivesNothingForBlankTexts) {
  EXPECT_EQ(trimmed_or_absent(" \u3000 "), std::nullopt);
  EXPECT_EQ(trimmed_or_absent(""), std::nullopt);
  EXPECT_EQ(trimmed_or_absent(" Jo Doe "), "Jo Doe");
}

}  // namespace
}  // namespace quorix
