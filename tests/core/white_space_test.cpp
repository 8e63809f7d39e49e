#include "commands/white_space.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"  word  ", "word"},
      {"\t\n\v\f\r word \r\n", "word"},
      {"\xC2\x85\xC2\xA0word\xE1\x9A\x80", "word"},                   // U+0085, U+00A0, U+1680
      {"\xE2\x80\x80\xE2\x80\x8Aword\xE2\x80\xA8\xE2\x80\xA9", "word"},  // U+2000, U+200A, U+2028, U+2029
      {"\xE2\x80\xAFword\xE2\x81\x9F\xE3\x80\x80", "word"},           // U+202F, U+205F, U+3000
      {"a b\tc", "a b\tc"},
      {"\xE2\x80\x8Bword\xE2\x80\x8B", "\xE2\x80\x8Bword\xE2\x80\x8B"},  // U+200B is not white space
      {"\xC3\xA9 ", "\xC3\xA9"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trim_white_space(in), out) << in;
}

}  // namespace
}  // namespace quorix::commands
