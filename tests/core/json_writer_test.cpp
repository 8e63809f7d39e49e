/*
 * Compares the text that the JSON writer makes of values built in code, compact and indented. The
 * escape and number tests also read text back with the JSON reader, since what is written must
 * give an equal value or the same text again.
 */
#include "json/json_writer.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "json/json_reader.hpp"

namespace quorix::json {
namespace {

// The keys of the inner object go in as z, a, m, so output in insertion order would show.
Value sample() {
  Object inner;
  inner["z"] = Value(std::uint64_t{1});
  inner["a"] = Value(Array{});
  inner["m"] = Value(Object{});
  Object root;
  root["list"] = Value(Array{Value(true), Value(nullptr), Value(std::int64_t{-3}), Value(2.5)});
  root["inner"] = Value(std::move(inner));
  root["text"] = Value("a/b");
  return Value(std::move(root));
}

TEST(JsonWriter, WritesCompactWithoutWhitespaceAndKeysInByteOrder) {
  EXPECT_EQ(write_compact(sample()),
            R"({"inner":{"a":[],"m":{},"z":1},"list":[true,null,-3,2.5],"text":"a/b"})");
}

// Empty arrays and objects stay on one line at any depth, and no line break follows the last
// bracket.
TEST(JsonWriter, IndentsTwoBlanksPerLevel) {
  EXPECT_EQ(write_indented(sample()),
            "{\n"
            "  \"inner\": {\n"
            "    \"a\": [],\n"
            "    \"m\": {},\n"
            "    \"z\": 1\n"
            "  },\n"
            "  \"list\": [\n"
            "    true,\n"
            "    null,\n"
            "    -3,\n"
            "    2.5\n"
            "  ],\n"
            "  \"text\": \"a/b\"\n"
            "}");
  EXPECT_EQ(write_indented(Value(Array{})), "[]");
  EXPECT_EQ(write_indented(Value("x")), "\"x\"");
}

// The slash and byte 0x7F go out as they are, and so does UTF-8 text. The case with a zero byte
// gives its length of 4, since the string would otherwise end at that byte.
TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_compact(Value(c.text)), c.written);
    auto back = parse(c.written);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Value(c.text));
  }
}

// A whole floating-point number keeps its ".0", or 12.0 would read back as an integer. Infinity
// has no JSON form and becomes null, so it does not survive a round trip.
TEST(JsonWriter, WritesNumbersSoTheyReadBackAsTheSameKind) {
  struct Case {
    Value value;
    std::string written;
  };
  const Case cases[] = {
      {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Value(12.0), "12.0"},
      {Value(0.1), "0.1"},
      {Value(1e300), "1e+300"},
      {Value(-0.0), "-0.0"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_compact(c.value), c.written);
  // A value built in code equals the same value read from its text.
  EXPECT_EQ(Value(std::int64_t{5}), *parse("5"));
  EXPECT_EQ(Value(std::int32_t{-5}), *parse("-5"));
  EXPECT_EQ(*parse("-0"), Value(std::uint64_t{0}));
  for (const char* text : {"12.0", "1e+300", "0.1", "18446744073709551615", "-5"}) {
    auto value = parse(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(write_compact(*value), text);
  }
}

}  // namespace
}  // namespace quorix::json
