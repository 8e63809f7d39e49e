/*
 * Drives the JSON record codec with small records that declare their fields in a schema table, and
 * fixes both the output and the exact error texts. Text reaches a record either directly, where
 * errors carry a line and column, or through a parsed generic value, where they do not. Two
 * helpers turn each outcome into one string, the re-encoded record or the message, so most tests
 * are tables of input and expected text. Later tests build records in code to check encoding,
 * field order and omission.
 */
#include "model/record_codec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quorix {
namespace {

enum class Shape { Circle, Square, Triangle };
// Names stand in enumerator order, so Square, with value 1, is at index 1. The parameter is
// unnamed because just its type matters, to select this overload.
constexpr std::array<std::string_view, 3> variant_names(Shape) { return {"Circle", "Square", "Triangle"}; }

struct Tag {
  std::string label;

  static auto schema() { return json::record<Tag>("Tag", json::required("label", &Tag::label)); }
};

// Shaped like a vault item: required, optional and defaulted fields, a nested list of records.
struct Item {
  Uuid id;
  std::optional<Uuid> parent_id;
  std::string title;
  std::vector<Tag> tags;
  std::optional<std::string> icon;
  bool favorite = false;
  UtcTime created_at;
  std::optional<UtcTime> last_used_at;
  std::int32_t position = 0;

  // The order of this table is the order of encoded keys and of elements in the array form, so
  // moving a line changes both. The kind of entry matters too: optional and with_default both
  // tolerate an absent key in an object, but in the array form just with_default fills a missing
  // trailing element.
  static auto schema() {
    return json::record<Item>("Item",
                              json::required("id", &Item::id),
                              json::optional("parent_id", &Item::parent_id),
                              json::required("title", &Item::title),
                              json::required("tags", &Item::tags),
                              json::with_default("icon", &Item::icon, std::nullopt),
                              json::with_default("favorite", &Item::favorite, false),
                              json::required("created_at", &Item::created_at),
                              json::with_default("last_used_at", &Item::last_used_at, std::nullopt),
                              json::with_default("position", &Item::position, 0));
  }
};

// Shaped like the settings: integer widths, a default of true, fields left out when absent, an enumeration and a
// generic value.
struct Prefs {
  std::uint64_t size = 0;
  std::optional<std::uint32_t> year;
  // This initialiser differs from the table's default of 12 on purpose for the tests: a Prefs
  // built in code has strength 0, one decoded without the key has 12. The same goes for blur,
  // false here and true in the table.
  std::uint8_t strength = 0;
  bool blur = false;
  std::optional<std::string> hash;
  std::optional<std::vector<std::uint8_t>> salt;
  Shape shape = Shape::Circle;
  json::Value data;

  static auto schema() {
    return json::record<Prefs>("Prefs",
                               json::required("size", &Prefs::size),
                               json::optional("year", &Prefs::year),
                               json::with_default("strength", &Prefs::strength, 12),
                               json::with_default("blur", &Prefs::blur, true),
                               json::with_default("hash", &Prefs::hash, std::nullopt).omitted_when_absent(),
                               json::with_default("salt", &Prefs::salt, std::nullopt).omitted_when_absent(),
                               json::with_default("shape", &Prefs::shape, Shape::Circle),
                               json::with_default("data", &Prefs::data, json::Value()));
  }
};

constexpr const char* kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// Built without braces so that cases can append further members. It is 65 characters long, so
// after an opening brace the next character is at column 67, which the expected columns below
// depend on. It must stay above kMinimalItem, since objects in one file are initialised in order
// of definition.
const std::string kItemHead = std::string(R"("id":")") + kId + R"(","title":"t","tags":[])";
const std::string kMinimalItem = "{" + kItemHead + R"(,"created_at":"2024-01-02T03:04:05Z"})";

// The compact form of what was decoded from text, or the error message.
template <class T>
std::string from_text(const std::string& text) {
  // Success and failure share one return type, so a case that wrongly decodes shows the record it
  // produced in place of the expected message.
  auto decoded = json::decode<T>(text);
  return decoded ? json::encode_compact(*decoded) : decoded.error().message;
}

// The same through a generic value parsed first.
template <class T>
std::string from_value(const std::string& text) {
  auto value = json::parse(text);
  // The prefix keeps a syntax error in the input from passing for a message of decode_value, which
  // is the step under test.
  if (!value) return "unparsable: " + value.error().message;
  auto decoded = json::decode_value<T>(*value);
  return decoded ? json::encode_compact(*decoded) : decoded.error().message;
}

struct Case {
  std::string input;
  std::string expected;
};

TEST(RecordCodec, FillsAbsentFieldsFromTheTable) {
  // Only the keys absent from the input take the table's value: `"strength":0` and `"blur":false`
  // in the last case stay as given and do not become 12 and true. That case also shows keys
  // accepted in any order and written in table order, while the keys inside the generic `data`
  // come out sorted.
  const Case cases[] = {
      {kMinimalItem,
       std::string(R"({"id":")") + kId +
           R"(","parent_id":null,"title":"t","tags":[],"icon":null,"favorite":false,)"
           R"("created_at":"2024-01-02T03:04:05Z","last_used_at":null,"position":0})"},
      {R"({"size":1})", R"({"size":1,"year":null,"strength":12,"blur":true,"shape":"Circle","data":null})"},
      {R"({"size":1,"hash":null,"salt":null,"year":null})",
       R"({"size":1,"year":null,"strength":12,"blur":true,"shape":"Circle","data":null})"},
      {R"({"salt":[],"hash":"h","size":2,"blur":false,"strength":0,"data":{"b":1,"a":2}})",
       R"({"size":2,"year":null,"strength":0,"blur":false,"hash":"h","salt":[],"shape":"Circle","data":{"a":2,"b":1}})"},
  };
  for (const Case& c : cases) {
    // The record type is chosen from the first key, so an Item case in this table has to begin
    // with `id`.
    const std::string decoded = c.input.starts_with("{\"id") ? from_text<Item>(c.input) : from_text<Prefs>(c.input);
    EXPECT_EQ(decoded, c.expected) << c.input;
  }
}

TEST(RecordCodec, ReportsTheFirstMissingRequiredField) {
  // The field named is the first one missing in table order, and the position is that of the
  // closing brace, since absence is certain only there. In the second case `Id` does not count as
  // `id`, and created_at is missing as well but goes unmentioned.
  const Case cases[] = {
      {"{}", "missing field `id` at line 1 column 2"},
      {R"({"title":"t","tags":[],"Id":"x"})", "missing field `id` at line 1 column 32"},
      {std::string(R"({"id":")") + kId + R"(","tags":[]})", "missing field `title` at line 1 column 55"},
      {"{" + kItemHead + "}", "missing field `created_at` at line 1 column 67"},
      {"{\n" + kItemHead + ",\n\"x\":[1,{}]\n}", "missing field `created_at` at line 4 column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Item>(c.input), c.expected) << c.input;
}

TEST(RecordCodec, RefusesADeclaredKeyMetTwice) {
  // The error falls on the closing quote of the second key, before its value is read: in the third
  // case that is column 28, and the unfinished array after it is never reached. A first value of
  // null still counts as met. Undeclared keys may repeat.
  const Case cases[] = {
      {R"({"size":1,"size":1})", "duplicate field `size` at line 1 column 16"},
      {R"({"hash":null,"size":1,"hash":null})", "duplicate field `hash` at line 1 column 28"},
      {R"({"size":1,"blur":true,"blur":[1,)", "duplicate field `blur` at line 1 column 28"},
      {R"({"size":1,"other":1,"other":2})", R"({"size":1,"year":null,"strength":12,"blur":true,"shape":"Circle","data":null})"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Prefs>(c.input), c.expected) << c.input;
}

TEST(RecordCodec, SkipsUndeclaredKeysButNotMalformedValues) {
  // An undeclared value is still parsed in full to find its end, so a syntax error inside it fails
  // the whole record. `Size` is undeclared because keys are case-sensitive, which is why its
  // string value raises no type error.
  const Case cases[] = {
      {R"({"x":{"deep":[1,2,{"y":null}]},"size":3,"Size":"no"})",
       R"({"size":3,"year":null,"strength":12,"blur":true,"shape":"Circle","data":null})"},
      {R"({"x":[1,},"size":3})", "expected value at line 1 column 9"},
      {R"({"x":"\q","size":3})", "invalid escape at line 1 column 8"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Prefs>(c.input), c.expected) << c.input;
}

TEST(RecordCodec, ArrayFormSettlesMissingTrailingFieldsOrNamesThePosition) {
  const std::string id = std::string("\"") + kId + "\"";
  const std::string time = "\"2024-01-02T03:04:05Z\"";
  // Four elements: id, parent_id, title and tags, the single tag itself in array form. The text is
  // 56 characters long, so whatever is appended starts at column 57.
  const std::string first4 = "[" + id + ",null,\"t\",[[\"a\"]]";
  const std::string full_item = std::string(R"({"id":")") + kId +
                                R"(","parent_id":null,"title":"t","tags":[{"label":"a"}],"icon":null,"favorite":true,)"
                                R"("created_at":"2024-01-02T03:04:05Z","last_used_at":null,"position":-4})";
  // The length reported is the position of the first field that cannot be filled, not the number
  // of elements read. With four elements, icon and favorite (positions 4 and 5) take their
  // defaults and created_at at position 6 has none, giving `invalid length 6`, the same as when
  // all six are written out.
  const Case cases[] = {
      {first4 + ",null,true," + time + ",null,-4]", full_item},
      {first4 + ",null,true," + time + "]",
       full_item.substr(0, full_item.size() - 3) + "0}"},
      {"[]", "invalid length 0, expected struct Item with 9 elements at line 1 column 2"},
      {"[" + id + ",null]", "invalid length 2, expected struct Item with 9 elements at line 1 column 45"},
      {first4 + "]", "invalid length 6, expected struct Item with 9 elements at line 1 column 57"},
      {first4 + ",null,true]", "invalid length 6, expected struct Item with 9 elements at line 1 column 67"},
      {first4 + ",null,true," + time + ",null,-4,5]", "trailing characters at line 1 column 99"},
      {first4 + ",null,true," + time + ",null,-4,]", "trailing comma at line 1 column 99"},
      {first4 + ",null,true," + time + ",null,-4 5]", "trailing characters at line 1 column 99"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Item>(c.input), c.expected) << c.input;

  // An optional field without a default must be present in the array form: `[1]` stops at year,
  // position 1, while `[1,null]` goes on and fills the other six from the table.
  const Case prefs[] = {
      {"[1,null]", R"({"size":1,"year":null,"strength":12,"blur":true,"shape":"Circle","data":null})"},
      {"[1]", "invalid length 1, expected struct Prefs with 8 elements at line 1 column 3"},
      {R"([1,2,3,false,"h",[9],"Square",[true]])",
       R"({"size":1,"year":2,"strength":3,"blur":false,"hash":"h","salt":[9],"shape":"Square","data":[true]})"},
  };
  for (const Case& c : prefs) EXPECT_EQ(from_text<Prefs>(c.input), c.expected) << c.input;
  // A record of one field gets the singular `element` in its message.
  EXPECT_EQ(from_text<Tag>("[]"), "invalid length 0, expected struct Tag with 1 element at line 1 column 2");
}

TEST(RecordCodec, NamesTheKindFoundAndTheKindExpected) {
  // Scalars are reported at their last character, maps and sequences at their opening bracket. An
  // integer too large for 64 bits is read as floating point, so 18446744073709551616 gives a type
  // error and not a range error. A default covers an absent key but not null, so `"strength":null`
  // is refused. Strings are quoted with their escapes restored, and the column counts characters
  // of the source, escapes included.
  const Case cases[] = {
      {"\"x\"", "invalid type: string \"x\", expected struct Prefs at line 1 column 3"},
      {"5", "invalid type: integer `5`, expected struct Prefs at line 1 column 1"},
      {"null", "invalid type: null, expected struct Prefs at line 1 column 4"},
      {R"({"size":"1"})", "invalid type: string \"1\", expected u64 at line 1 column 11"},
      {R"({"size":1.0})", "invalid type: floating point `1.0`, expected u64 at line 1 column 11"},
      {R"({"size":1e3})", "invalid type: floating point `1000.0`, expected u64 at line 1 column 11"},
      {R"({"size":18446744073709551616})", "invalid type: floating point `18446744073709551616.0`, expected u64 at line 1 column 28"},
      {R"({"size":null})", "invalid type: null, expected u64 at line 1 column 12"},
      {R"({"size":1,"strength":null})", "invalid type: null, expected u8 at line 1 column 25"},
      {R"({"size":1,"strength":12.5})", "invalid type: floating point `12.5`, expected u8 at line 1 column 25"},
      {R"({"size":1,"blur":null})", "invalid type: null, expected a boolean at line 1 column 21"},
      {R"({"size":1,"blur":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 23"},
      {R"({"size":1,"hash":1})", "invalid type: integer `1`, expected a string at line 1 column 18"},
      {R"({"size":1,"hash":{"a":1}})", "invalid type: map, expected a string at line 1 column 18"},
      {R"({"size":1,"salt":"ab"})", "invalid type: string \"ab\", expected a sequence at line 1 column 21"},
      {R"({"size":1,"salt":[true]})", "invalid type: boolean `true`, expected u8 at line 1 column 22"},
      {R"({"size":"a\"\\\n"})", R"(invalid type: string "a\"\\\n", expected u64 at line 1 column 17)"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Prefs>(c.input), c.expected) << c.input;

  // The expected kind is worded by the field's type, so id and created_at ask for a formatted
  // string instead of naming a type, and errors inside a nested tag name what that level expected.
  const Case items[] = {
      {"{" + kItemHead + R"(,"created_at":5})", "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at line 1 column 81"},
      {R"({"id":[1]})", "invalid type: sequence, expected a formatted UUID string at line 1 column 7"},
      {R"({"id":null})", "invalid type: null, expected a formatted UUID string at line 1 column 10"},
      {R"({"tags":null})", "invalid type: null, expected a sequence at line 1 column 12"},
      {R"({"tags":["x"]})", "invalid type: string \"x\", expected struct Tag at line 1 column 12"},
      {R"({"tags":[{"label":false}]})", "invalid type: boolean `false`, expected a string at line 1 column 23"},
      {"{" + kItemHead + R"(,"favorite":null})", "invalid type: null, expected a boolean at line 1 column 82"},
      {"{" + kItemHead + R"(,"position":null})", "invalid type: null, expected i32 at line 1 column 82"},
  };
  for (const Case& c : items) EXPECT_EQ(from_text<Item>(c.input), c.expected) << c.input;
}

TEST(RecordCodec, RefusesIntegersOutsideTheirType) {
  struct Range {
    std::string input;
    std::string expected;
  };
  // Both limits are covered: 255 fits u8 and 256 does not, and the largest u64 survives without
  // rounding. Here the message says `invalid value`, since the kind is right and the number is
  // not, whereas 1.0 is an `invalid type` even though it is whole.
  const Range prefs[] = {
      {R"({"size":18446744073709551615,"strength":255,"year":4294967295})",
       R"({"size":18446744073709551615,"year":4294967295,"strength":255,"blur":true,"shape":"Circle","data":null})"},
      {R"({"size":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 10"},
      {R"({"size":0,"strength":256})", "invalid value: integer `256`, expected u8 at line 1 column 24"},
      {R"({"size":0,"strength":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 23"},
      {R"({"size":0,"year":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
      {R"({"size":0,"salt":[0,255,300]})", "invalid value: integer `300`, expected u8 at line 1 column 27"},
  };
  for (const Range& c : prefs) EXPECT_EQ(from_text<Prefs>(c.input), c.expected) << c.input;
  const Range positions[] = {
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"-2147483649", "invalid value: integer `-2147483649`, expected i32"},
      {"1.0", "invalid type: floating point `1.0`, expected i32"},
  };
  for (const Range& c : positions) {
    // Going through a generic value keeps the column out of the message, which would otherwise
    // vary with the number of digits.
    const std::string out = from_value<Item>("{" + kItemHead + R"(,"created_at":"2024-01-02T03:04:05Z","position":)" +
                                             c.input + "}");
    if (c.expected.starts_with("invalid")) {
      EXPECT_EQ(out, c.expected);
    } else {
      // position is the last field written, so including the closing brace in the search makes the
      // number match to its end.
      EXPECT_NE(out.find("\"position\":" + c.expected + "}"), std::string::npos) << out;
    }
  }
}

TEST(RecordCodec, ReportsBadIdentifiersAndTimesInsideRecords) {
  // Errors from the UUID and time parsers are passed on in their own words with the position of
  // the string's closing quote added.
  const Case cases[] = {
      {R"({"id":""})", "UUID parsing failed: invalid length: expected length 32 for simple format, found 0 at line 1 column 8"},
      {R"({"id":"abc-def"})", "UUID parsing failed: invalid group count: expected 5, found 2 at line 1 column 15"},
      {"{" + kItemHead + R"(,"created_at":"2024-13-01T00:00:00Z"})", "input is out of range at line 1 column 102"},
      {"{" + kItemHead + R"(,"created_at":"yesterday"})", "input contains invalid characters at line 1 column 91"},
  };
  for (const Case& c : cases) EXPECT_EQ(from_text<Item>(c.input), c.expected) << c.input;
  // Decoding accepts 32 bare uppercase digits and a space in place of `T`, but encoding settles on
  // one form: lowercase with hyphens, and UTC. 03:04:05.250 at +01:00 becomes 02:04:05.250Z.
  EXPECT_EQ(from_text<Item>(R"({"id":"67E5504410B1426F9247BB680E5FE0C8","title":"t","tags":[],)"
                            R"("created_at":"2024-01-02 03:04:05.250+01:00"})"),
            std::string(R"({"id":")") + kId +
                R"(","parent_id":null,"title":"t","tags":[],"icon":null,"favorite":false,)"
                R"("created_at":"2024-01-02T02:04:05.250Z","last_used_at":null,"position":0})");
}

TEST(RecordCodec, ReadsEnumerationsByVariantName) {
  // A variant may be a plain string or an object with one key whose value is null. Names match
  // exactly, so neither a lowercase letter nor a leading space is forgiven. Other kinds, null
  // included, give `expected value` at their first character, column 19, unlike the type errors of
  // other fields.
  const Case cases[] = {
      {R"({"size":0,"shape":"Square"})", "Square"},
      {R"({"size":0,"shape":{"Triangle":null}})", "Triangle"},
      {R"({"size":0,"shape":{ "Triangle" : null } })", "Triangle"},
      {R"({"size":0,"shape":"square"})",
       "unknown variant `square`, expected one of `Circle`, `Square`, `Triangle` at line 1 column 26"},
      {R"({"size":0,"shape":" Square"})",
       "unknown variant ` Square`, expected one of `Circle`, `Square`, `Triangle` at line 1 column 27"},
      {R"({"size":0,"shape":{"Square":1}})", "invalid type: integer `1`, expected unit variant at line 1 column 29"},
      {R"({"size":0,"shape":{5:null}})", "invalid type: integer `5`, expected variant identifier at line 1 column 20"},
      {R"({"size":0,"shape":{}})", "expected value at line 1 column 20"},
      {R"({"size":0,"shape":{"Square":null,"Circle":null}})", "expected `}` at line 1 column 33"},
      {R"({"size":0,"shape":3})", "expected value at line 1 column 19"},
      {R"({"size":0,"shape":null})", "expected value at line 1 column 19"},
  };
  for (const Case& c : cases) {
    const std::string out = from_text<Prefs>(c.input);
    // Variant names hold no space and messages do, which decides whether the expected text is
    // searched for in the record or compared whole.
    if (c.expected.find(' ') == std::string::npos) {
      EXPECT_NE(out.find("\"shape\":\"" + c.expected + "\""), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, c.expected) << c.input;
    }
  }
}

TEST(RecordCodec, FromAGenericValueGivesTheSameMessagesWithoutPosition) {
  // A generic value holds its keys sorted and without repeats. So the second case fails on
  // position before the wrong title is looked at, although title comes first in the text, and a
  // repeated title keeps its last value, `b`, instead of being refused as it is when decoding
  // text.
  const Case items[] = {
      {"[]", "invalid length 0, expected struct Item with 9 elements"},
      {R"({"title":5,"position":"x"})", "invalid type: string \"x\", expected i32"},
      {R"({"title":"a","title":"b","tags":[],"id":")" + std::string(kId) + R"(","created_at":"2024-01-02T03:04:05Z"})",
       std::string(R"({"id":")") + kId +
           R"(","parent_id":null,"title":"b","tags":[],"icon":null,"favorite":false,)"
           R"("created_at":"2024-01-02T03:04:05Z","last_used_at":null,"position":0})"},
      {"true", "invalid type: boolean `true`, expected struct Item"},
      {R"({"tags":[["a","b"]]})", "invalid length 2, expected fewer elements in array"},
      {R"({"tags":[{}]})", "missing field `label`"},
  };
  for (const Case& c : items) EXPECT_EQ(from_value<Item>(c.input), c.expected) << c.input;
  // Ten elements for nine fields. The generic route knows the whole length and reports 10, while
  // the text route stops at the first surplus element, column 94.
  const std::string sixteen = std::string(R"([")") + kId + R"(",null,"t",[],null,false,"2024-01-02T03:04:05Z",null,0,1])";
  EXPECT_EQ(from_value<Item>(sixteen), "invalid length 10, expected fewer elements in array");
  EXPECT_EQ(from_text<Item>(sixteen), "trailing characters at line 1 column 94");
  EXPECT_NE(from_value<Prefs>(R"({"size":0,"shape":{"Square":null}})").find("\"shape\":\"Square\""), std::string::npos);
}

TEST(RecordCodec, EncodesInDeclaredOrderAndAsGenericValueInKeyOrder) {
  Item item;
  item.id = *Uuid::parse(kId);
  // The accented letter is given as its two UTF-8 bytes. In the expected texts these sit in
  // ordinary literals between the raw ones, because raw literals do not process escapes.
  item.title = "caf\xC3\xA9 \"q\"";
  item.tags = {Tag{"x"}};
  item.icon = "star";
  // Seconds since 1970 and nanoseconds: 250000000 is a quarter of a second and is written as
  // `.250`.
  item.created_at = UtcTime{1704164645, 250000000};
  item.position = -3;
  EXPECT_EQ(json::encode_compact(item),
            std::string(R"({"id":")") + kId +
                R"(","parent_id":null,"title":"caf)" "\xC3\xA9" R"( \"q\"","tags":[{"label":"x"}],"icon":"star",)"
                R"("favorite":false,"created_at":"2024-01-02T03:04:05.250Z","last_used_at":null,"position":-3})");
  // The generic value has lost the table order, so its keys come out alphabetically, created_at
  // first and title last.
  EXPECT_EQ(json::write_compact(json::to_value(item)),
            R"({"created_at":"2024-01-02T03:04:05.250Z","favorite":false,"icon":"star","id":")" + std::string(kId) +
                R"(","last_used_at":null,"parent_id":null,"position":-3,"tags":[{"label":"x"}],"title":"caf)"
                "\xC3\xA9" R"( \"q\""})");
  EXPECT_EQ(json::encode_pretty(item),
            std::string("{\n  \"id\": \"") + kId +
                "\",\n  \"parent_id\": null,\n  \"title\": \"caf\xC3\xA9 \\\"q\\\"\",\n  \"tags\": [\n    {\n"
                "      \"label\": \"x\"\n    }\n  ],\n  \"icon\": \"star\",\n  \"favorite\": false,\n"
                "  \"created_at\": \"2024-01-02T03:04:05.250Z\",\n  \"last_used_at\": null,\n  \"position\": -3\n}");
  // Item has no comparison here, so the round trip is checked by encoding both sides again.
  auto back = json::decode<Item>(json::encode_compact(item));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(json::encode_compact(*back), json::encode_compact(item));
  auto from_generic = json::decode_value<Item>(json::to_value(item));
  ASSERT_TRUE(from_generic.has_value());
  EXPECT_EQ(json::encode_compact(*from_generic), json::encode_compact(item));
}

TEST(RecordCodec, OmitsOnlyTheFieldsDeclaredSoWhenAbsent) {
  // Set in code, so the member initialisers apply and not the table's defaults: strength is 0 and
  // blur is false.
  Prefs prefs;
  prefs.size = 7;
  EXPECT_EQ(json::encode_compact(prefs),
            R"({"size":7,"year":null,"strength":0,"blur":false,"shape":"Circle","data":null})");
  EXPECT_EQ(json::write_compact(json::to_value(prefs)),
            R"({"blur":false,"data":null,"shape":"Circle","size":7,"strength":0,"year":null})");
  // An empty string is present, not absent, so hash is written as `""` once it is set.
  prefs.salt = std::vector<std::uint8_t>{1, 2};
  prefs.hash = "";
  EXPECT_EQ(json::encode_pretty(prefs),
            "{\n  \"size\": 7,\n  \"year\": null,\n  \"strength\": 0,\n  \"blur\": false,\n  \"hash\": \"\",\n"
            "  \"salt\": [\n    1,\n    2\n  ],\n  \"shape\": \"Circle\",\n  \"data\": null\n}");
}

TEST(RecordCodec, EncodesAndDecodesListsOfRecordsDirectly) {
  const std::vector<Tag> tags = {Tag{"a"}, Tag{"b"}};
  EXPECT_EQ(json::encode_compact(tags), R"([{"label":"a"},{"label":"b"}])");
  EXPECT_EQ(json::encode_pretty(std::vector<Tag>{}), "[]");
  // Elements of one list may mix object and array form, and blanks after the closing bracket are
  // accepted, whereas any other character there is an error.
  auto back = json::decode<std::vector<Tag>>(R"([{"label":"a"},["b"]] )");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->size(), 2u);
  EXPECT_EQ(json::decode<std::vector<Tag>>("[] x").error().message, "trailing characters at line 1 column 4");
  EXPECT_EQ(json::to_app_error(json::DecodeError{"missing field `a`"}).to_string(),
            "Serialization error: missing field `a`");
}

}  // namespace
}  // namespace quorix
