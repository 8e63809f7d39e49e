/*
 * Checks in-place JSON quoting against the JSON writer, which serves as the reference for the
 * expected text, and checks that a roomy buffer is reused instead of replaced.
 */
#include "commands/frame/answer_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "json/json_writer.hpp"

namespace quorix::commands {
namespace {

std::string written_as_json_string(const std::string& text) {
  std::string out;
  json::Writer(out, json::Style::Compact).string(text);
  return out;
}

// The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
// end.
std::string every_byte() {
  std::string text;
  for (int c = 0; c < 256; ++c) text.push_back(static_cast<char>(c));
  return text;
}

// Quoting in place gives exactly what the JSON writer gives, whether or not the buffer has room for the escapes.
TEST(QuotedInPlace, MatchesTheWritersStringWithOrWithoutRoom) {
  // The explicit length 9 keeps the text after the leading zero byte, where a plain literal would
  // end.
  const std::string cases[] = {
      "",
      "plain text",
      "\"",
      "\\\\\"\"",
      "line\nbreak\ttab\r\b\f end",
      std::string("\0\x01\x1f mid \x7f", 9),
      every_byte(),
      "{\n  \"entries\": [\n    {\n      \"title\": \"caf\xC3\xA9 \\\\ \xF0\x9F\x98\x80\"\n    }\n  ]\n}",
  };
  for (const std::string& text : cases) {
    for (const std::size_t room : {std::size_t{0}, text.size() * 6 + 2}) {
      std::string buffer;
      buffer.reserve(text.size() + room);
      buffer = text;
      EXPECT_EQ(quoted_in_place(std::move(buffer)), written_as_json_string(text)) << text << " room " << room;
    }
  }
}

TEST(QuotedInPlace, StaysInItsBufferWhenThereIsRoom) {
  std::string text;
  // Reserving 64 leaves room for the 16 characters to become 21.
  text.reserve(64);
  text = "a \"quoted\" word\n";
  const char* const before = text.data();
  const std::string quoted = quoted_in_place(std::move(text));
  EXPECT_EQ(quoted.data(), before);
  EXPECT_EQ(quoted, "\"a \\\"quoted\\\" word\\n\"");
}

}  // namespace
}  // namespace quorix::commands
