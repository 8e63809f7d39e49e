/*
 * Pins down how an entry is read from JSON by two routes and how it is written back. One route
 * decodes the text directly into the typed entry; the other parses the text into a generic value
 * first and converts that. Both helpers reduce the result to one string, the compact entry or the
 * error message, so a table row can state either. The routes differ on repeated keys and on which
 * error comes first, and the two tables record those differences.
 */
#include "model/entry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

const std::string kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// The six members an entry cannot be decoded without, with no braces around them, so that a case
// can append further members before closing the object.
const std::string kRequired = R"("id":")" + kId + R"(","title":"t","tags":[],"custom_fields":[],)"
                              R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z")";
// What kRequired decodes to when written back: absent optional members become null, favorite
// becomes false and position 0, in declared order.
const std::string kMinimalCompact = R"({"id":")" + kId +
                                    R"(","folder_id":null,"title":"t","username":null,"password":null,"url":null,)"
                                    R"("notes":null,"tags":[],"custom_fields":[],"icon":null,"favorite":false,)"
                                    R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z",)"
                                    R"("last_used_at":null,"position":0})";

struct Case {
  std::string input;
  std::string expected;  // the compact entry, or the message without its position
};

// A message without a position comes back whole, because find then gives npos and substr takes
// everything.
std::string strip_position(const std::string& message) { return message.substr(0, message.find(" at line ")); }

std::string from_text(const std::string& text) {
  auto entry = json::decode<Entry>(text);
  return entry ? encode_entry_compact(*entry) : strip_position(entry.error().message);
}

// Text that does not parse gives a fixed word, so a malformed table row cannot pass for a
// conversion error. Conversion messages are compared unstripped, which also shows that they carry
// no position.
std::string from_value(const std::string& text) {
  auto value = json::parse(text);
  if (!value) return "unparsable";
  auto entry = entry_from_value(*value);
  return entry ? encode_entry_compact(*entry) : entry.error().message;
}

TEST(Entry, DecodesFromTextByTheFieldTable) {
  // Unknown keys are ignored and names are case-sensitive, so Title does not stand in for title. A
  // wrong type is reported as soon as it is met: {"tags":null} fails on the null although id is
  // missing too. Missing fields are reported after that, in declared order: without title and
  // created_at the message names title. Null suits the nullable members but not favorite or
  // position, which may only be left out.
  const Case cases[] = {
      {"{" + kRequired + "}", kMinimalCompact},
      {"{" + kRequired + R"(,"Title":"x","attachments":[1]})", kMinimalCompact},
      {"{" + kRequired + R"(,"icon":null,"last_used_at":null,"folder_id":null})", kMinimalCompact},
      {R"({"id":")" + kId + R"(","tags":[],"custom_fields":[],"updated_at":"2024-01-02T03:04:05Z"})",
       "missing field `title`"},
      {R"({"id":")" + kId + R"(","Title":"t","tags":[],"custom_fields":[],"created_at":"2024-01-02T03:04:05Z",)"
                            R"("updated_at":"2024-01-02T03:04:05Z"})",
       "missing field `title`"},
      {"{" + kRequired + R"(,"title":"t"})", "duplicate field `title`"},
      {R"({"id":")" + kId + R"(","title":"t","custom_fields":[],"created_at":"2024-01-02T03:04:05Z",)"
                            R"("updated_at":"2024-01-02T03:04:05Z"})",
       "missing field `tags`"},
      {R"({"tags":null})", "invalid type: null, expected a sequence"},
      {R"({"custom_fields":null})", "invalid type: null, expected a sequence"},
      {R"({"tags":[1]})", "invalid type: integer `1`, expected a string"},
      {"{" + kRequired + R"(,"favorite":null})", "invalid type: null, expected a boolean"},
      {"{" + kRequired + R"(,"position":null})", "invalid type: null, expected i32"},
      {"{" + kRequired + R"(,"position":2147483648})", "invalid value: integer `2147483648`, expected i32"},
      {"{" + kRequired + R"(,"position":1.0})", "invalid type: floating point `1.0`, expected i32"},
      {R"({"custom_fields":[{"name":"n","value":"v"}]})", "missing field `hidden`"},
      {R"({"custom_fields":[["n","v"]]})", "invalid length 2, expected struct CustomField with 3 elements"},
      {R"(["x"])", "UUID parsing failed: invalid character: expected an optional prefix of `urn:uuid:` followed by "
       "[0-9a-fA-F-], found `x` at 1"},
      {R"("entry")", "invalid type: string \"entry\", expected struct Entry"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text(c.input), c.expected) << c.input;

  // Both ends of the i32 range must decode; the table above has 2147483648, one past the upper
  // end, failing.
  for (const char* position : {"2147483647", "-2147483648"}) {
    auto entry = json::decode<Entry>("{" + kRequired + R"(,"position":)" + position + "}");
    ASSERT_TRUE(entry.has_value()) << position;
    EXPECT_EQ(std::to_string(entry->position), position);
  }
}

TEST(Entry, DecodesFromAGenericValueInKeyOrder) {
  const std::string full = R"({"id":")" + kId +
                           R"(","folder_id":null,"title":"t","username":"u","password":null,"url":null,)"
                           R"("notes":null,"tags":["a"],"custom_fields":[{"name":"n","value":"v","hidden":true}],)"
                           R"("icon":null,"favorite":false,"created_at":"2024-01-02T03:04:05Z",)"
                           R"("updated_at":"2024-01-02T03:04:05Z","last_used_at":null,"position":0})";
  const std::string reversed = R"({"position":0,"last_used_at":null,"updated_at":"2024-01-02T03:04:05Z",)"
                               R"("created_at":"2024-01-02T03:04:05Z","favorite":false,"icon":null,)"
                               R"("custom_fields":[["n","v",true]],"tags":["a"],"notes":null,"url":null,)"
                               R"("password":null,"username":"u","title":"t","folder_id":null,"id":")" +
                               kId + R"("})";
  // The array form gives the 15 fields by position in declared order, here with the custom field
  // as an object whose keys are reversed.
  const std::string as_array = R"([")" + kId +
                               R"(",null,"t","u",null,null,null,["a"],[{"hidden":true,"value":"v","name":"n"}],)"
                               R"(null,false,"2024-01-02T03:04:05Z","2024-01-02T03:04:05Z",null,0])";
  std::string titled_b = kMinimalCompact;
  // 11 is the length of "title":"t" with its quotes, so exactly that member is replaced.
  titled_b.replace(titled_b.find(R"("title":"t")"), 11, R"("title":"b")");
  // Cutting the last 8 characters, ,null,0], drops last_used_at and position, which then take
  // their defaults; a sixteenth element is refused. A repeated title counts by its last value
  // here, where the text route fails. Members are converted in sorted key order, so with title and
  // position both wrong the error is about position.
  const Case cases[] = {
      {full, full},
      {reversed, full},
      {as_array, full},
      {as_array.substr(0, as_array.size() - 1) + ",16]", "invalid length 16, expected fewer elements in array"},
      {as_array.substr(0, as_array.size() - 8) + "]", full},
      {"{" + kRequired + R"(,"title":"a","title":"b"})", titled_b},
      {R"({"title":5,"position":"x"})", "invalid type: string \"x\", expected i32"},
      {R"({"created_at":1,"id":2})", "invalid type: integer `1`, expected an RFC 3339 formatted date and time string"},
      {"\"entry\"", "invalid type: string \"entry\", expected struct Entry"},
      {"7", "invalid type: integer `7`, expected struct Entry"},
      {"true", "invalid type: boolean `true`, expected struct Entry"},
      {"null", "invalid type: null, expected struct Entry"},
      {R"({"custom_fields":[["n","v",true,4]]})", "invalid length 4, expected fewer elements in array"},
      {R"({"custom_fields":["x"]})", "invalid type: string \"x\", expected struct CustomField"},
      {R"({"custom_fields":null})", "invalid type: null, expected a sequence"},
      {R"({"tags":["a",1]})", "invalid type: integer `1`, expected a string"},
      {R"({"position":1e2})", "invalid type: floating point `100.0`, expected i32"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_value(c.input), c.expected) << c.input;
}

TEST(Entry, GenericValueSortsKeysWhileTheCompactFormKeepsDeclaredOrder) {
  Entry entry = *json::decode<Entry>("{" + kRequired + "}");
  entry.custom_fields.push_back(CustomField{"pin", "1234", true});
  // Sorting applies inside the custom field as well: hidden, name, value here, against name,
  // value, hidden in the compact form below.
  EXPECT_EQ(json::write_compact(entry_to_value(entry)),
            R"({"created_at":"2024-01-02T03:04:05Z","custom_fields":[{"hidden":true,"name":"pin","value":"1234"}],)"
            R"("favorite":false,"folder_id":null,"icon":null,"id":")" +
                kId +
                R"(","last_used_at":null,"notes":null,"password":null,"position":0,"tags":[],"title":"t",)"
                R"("updated_at":"2024-01-02T03:04:05Z","url":null,"username":null})");
  EXPECT_NE(encode_entry_compact(entry).find(R"("custom_fields":[{"name":"pin","value":"1234","hidden":true}])"),
            std::string::npos);
  auto back = entry_from_value(entry_to_value(entry));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, entry);
}

}  // namespace
}  // namespace quorix
