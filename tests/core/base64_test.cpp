/*
 * Checks that base64 output is padded with = to a multiple of four, uses + and / for the last two
 * symbols, and stays on one line however long the input is.
 */
#include "text/base64.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

TEST(Base64, EncodesTheStandardVectorsWithPadding) {
  const std::pair<std::string, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"},
  };
  for (const auto& [plain, encoded] : cases) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
    EXPECT_EQ(base64_encode(bytes), encoded);
  }
  const std::vector<std::uint8_t> long_input(1000, 0);
  // 1000 bytes is well past the 76 characters at which MIME encoders break lines.
  EXPECT_EQ(base64_encode(long_input).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace quorix::commands
