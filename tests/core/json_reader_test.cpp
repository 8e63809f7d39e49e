/*
 * Feeds texts to the JSON reader and compares either the error message or the value read. The
 * first three tests go through parse, which reads one whole document, and write the value back in
 * compact form, so a fault in the writer can fail them too. The last one drives a Reader by hand,
 * skipping a value and then asking for the end of the input. Positions in messages count lines
 * from 1 and columns in bytes since the last line break.
 */
#include "json/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "json/json_writer.hpp"

namespace quorix::json {
namespace {

struct Case {
  std::string input;
  std::string expected;  // the error text, or the compact form of what was read
};

// Folds success and failure into one string, so a single table can hold both kinds of case.
std::string parse_outcome(const std::string& input) {
  auto value = parse(input);
  return value ? write_compact(*value) : value.error().message;
}

// The column is that of the last byte looked at, so it is 0 right after a line break, as in
// "[1,\n". Multi-byte characters count by their bytes: in the case with \xC3\xA9 between quotes,
// the stray x is at column 6, not 5. Input that ends too early gets an EOF message naming what was
// being read, while a wrong byte gets a message about that byte.
TEST(JsonReader, ReportsSyntaxErrorsWithTheirPosition) {
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   \n\t ", "EOF while parsing a value at line 2 column 2"},
      {"[1,\n", "EOF while parsing a value at line 2 column 0"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"]", "expected value at line 1 column 1"},
      {"  x", "expected value at line 1 column 3"},
      {"[,1]", "expected value at line 1 column 2"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1, \n ]", "trailing comma at line 2 column 2"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[-1.5e999]", "number out of range at line 1 column 9"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\", "EOF while parsing a string at line 1 column 2"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800\\uD800\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"[fals]", "expected ident at line 1 column 6"},
      {"\"\xC3\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xFF\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xE2\x82", "EOF while parsing a string at line 1 column 3"},
      {"\xC3\xA9", "expected value at line 1 column 1"},
      {"\"\xC3\xA9\" x", "trailing characters at line 1 column 6"},
      {"\r\n\r\n  ]", "expected value at line 3 column 3"},
      {"\f1", "expected value at line 1 column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_outcome(c.input), c.expected) << "input: " << c.input;
}

// Keys come out in byte order and the last of two equal keys wins. Integers keep their exact value
// from the lowest signed to the highest unsigned 64-bit number; one step beyond either end they
// become floating point. "-0" is read as the integer 0, but "-0.0" keeps its sign, and 1e-400
// shrinks to 0.0 without an error, unlike 1e400, which is refused.
TEST(JsonReader, ReadsGenericValues) {
  const Case cases[] = {
      {" null ", "null"},
      {"[true,false]", "[true,false]"},
      {"{\"b\":1,\"a\":2,\"ab\":3,\"\":4}", "{\"\":4,\"a\":2,\"ab\":3,\"b\":1}"},
      {"{\"a\":1,\"a\":[2]}", "{\"a\":[2]}"},
      {"[0,-0,18446744073709551615,-9223372036854775808]", "[0,0,18446744073709551615,-9223372036854775808]"},
      {"[18446744073709551616,-9223372036854775809]", "[18446744073709551616.0,-9223372036854775808.0]"},
      {"[1.5,1e3,1E-2,-0.0,1e-400]", "[1.5,1000.0,0.01,-0.0,0.0]"},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
      {"\"\\u00e9\\u20AC\\ud83d\\ude00\\u0000\"", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\u0000\""},
      {"\"\xF4\x8F\xBF\xBF \x7F\"", "\"\xF4\x8F\xBF\xBF \x7F\""},
      {"{\"k\\u0065y\":true}", "{\"key\":true}"},
      {"\t\r\n[ ]\n", "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_outcome(c.input), c.expected) << "input: " << c.input;
}

// The limit counts arrays and objects together. The 128th opening bracket is refused where it
// stands, before what follows it is read.
TEST(JsonReader, AllowsAtMost127OpenContainers) {
  const std::string deepest = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse_outcome(deepest), deepest);
  EXPECT_EQ(parse_outcome(std::string(128, '[') + std::string(128, ']')),
            "recursion limit exceeded at line 1 column 128");
  std::string mixed = std::string(64, '[');
  for (int i = 0; i < 64; ++i) mixed += "{\"a\":";
  // The text is 64 + 64 * 5 = 384 bytes long, and the object that breaks the limit opens with the
  // first of the last five bytes, at column 380.
  EXPECT_EQ(parse_outcome(mixed), "recursion limit exceeded at line 1 column " + std::to_string(mixed.size() - 4));
  std::string nested_objects;
  // The number in the innermost object opens no container, so 127 objects around it still fit.
  for (int i = 0; i < 127; ++i) nested_objects += "{\"a\":";
  nested_objects += "1" + std::string(127, '}');
  EXPECT_TRUE(parse(nested_objects).has_value());
}

// Skipped values are not kept, yet syntax, escapes, number range and nesting are checked as in
// parse, with the same messages and positions.
TEST(JsonReader, SkipsValuesCheckingOnlyTheirForm) {
  const Case cases[] = {
      {"[1,{\"a\":[true,null,\"x\"]},-2.5e3]", ""},
      {"[1e400]", "number out of range at line 1 column 6"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"{\"a\":tru}", "expected ident at line 1 column 9"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
  };
  for (const Case& c : cases) {
    Reader reader(c.input);
    // The end is asked for only after a successful skip, so the error read below is that of the
    // first step that failed.
    const bool ok = reader.skip_value() && reader.finish();
    EXPECT_EQ(ok ? std::string() : reader.error().message, c.expected) << "input: " << c.input;
  }
}

}  // namespace
}  // namespace quorix::json
