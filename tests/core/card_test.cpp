/*
 * Cards are decoded from JSON and written back in two forms, the compact encoder with a fixed
 * field order and the generic value with sorted keys. The decoder checks types, integer ranges and
 * required fields, but not whether a value makes sense for a card. Cases start from the smallest
 * valid card and add one member at a time.
 */
#include "model/card.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

const std::string kId = "67e55044-10b1-426f-9247-bb680e5fe0c8";
// Has no braces, so that with_field can append a member and close the object.
const std::string kRequired = R"("id":")" + kId + R"(","name":"Visa","created_at":"2024-01-02T03:04:05Z",)"
                              R"("updated_at":"2024-01-02T03:04:05Z")";
// Absent optional fields are written as null, not left out, and favorite falls back to false.
const std::string kMinimalCompact =
    R"({"id":")" + kId +
    R"(","folder_id":null,"name":"Visa","cardholder_name":null,"number":null,"expiry_month":null,)"
    R"("expiry_year":null,"cvv":null,"brand":null,"notes":null,"icon":null,"favorite":false,)"
    R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})";

std::string from_text(const std::string& text) {
  auto card = json::decode<Card>(text);
  if (card) return encode_card_compact(*card);
  // Cuts off the position, so cases need not count columns. A message without one is kept whole,
  // because substr accepts the npos that find then returns.
  return card.error().message.substr(0, card.error().message.find(" at line "));
}

std::string with_field(const std::string& member) { return "{" + kRequired + "," + member + "}"; }

TEST(Card, DecodesByTheFieldTable) {
  struct Case {
    std::string input;
    std::string expected;  // the compact card, a fragment of it (starting with a quote), or the message
  };
  // Key names are case-sensitive, so "Number" is ignored as unknown. Month 13 is kept as read,
  // since only the 8-bit range is enforced: 255 passes and 300 fails. A repeated key is refused
  // even if both values are null. The last row lacks both name and created_at and reports name.
  const Case cases[] = {
      {"{" + kRequired + "}", kMinimalCompact},
      {with_field(R"("Number":"4111")"), kMinimalCompact},
      {with_field(R"("expiry_month":0)"), R"("expiry_month":0,)"},
      {with_field(R"("expiry_month":13)"), R"("expiry_month":13,)"},
      {with_field(R"("expiry_month":255)"), R"("expiry_month":255,)"},
      {with_field(R"("expiry_month":300)"), "invalid value: integer `300`, expected u8"},
      {with_field(R"("expiry_month":-1)"), "invalid value: integer `-1`, expected u8"},
      {with_field(R"("expiry_month":12.0)"), "invalid type: floating point `12.0`, expected u8"},
      {with_field(R"("expiry_month":"12")"), "invalid type: string \"12\", expected u8"},
      {with_field(R"("expiry_year":4294967295)"), R"("expiry_year":4294967295,)"},
      {with_field(R"("expiry_year":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
      {with_field(R"("expiry_year":-1)"), "invalid value: integer `-1`, expected u32"},
      {with_field(R"("number":4111)"), "invalid type: integer `4111`, expected a string"},
      {with_field(R"("cvv":123)"), "invalid type: integer `123`, expected a string"},
      {with_field(R"("cvv":null,"cvv":null)"), "duplicate field `cvv`"},
      {with_field(R"("favorite":null)"), "invalid type: null, expected a boolean"},
      {R"({"id":")" + kId + R"(","updated_at":"2024-01-02T03:04:05Z"})", "missing field `name`"},
  };
  for (const Case& c : cases) {
    const std::string out = from_text(c.input);
    // Fragments are the only expected values that begin with a quote; whole cards begin with a
    // brace and messages with a letter.
    if (c.expected.starts_with("\"")) {
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, c.expected) << c.input;
    }
  }
}

TEST(Card, GenericValueHoldsAbsentFieldsAsNull) {
  Card card = *json::decode<Card>("{" + kRequired + "}");
  EXPECT_EQ(json::write_compact(card_to_value(card)),
            R"({"brand":null,"cardholder_name":null,"created_at":"2024-01-02T03:04:05Z","cvv":null,)"
            R"("expiry_month":null,"expiry_year":null,"favorite":false,"folder_id":null,"icon":null,"id":")" +
                kId + R"(","name":"Visa","notes":null,"number":null,"updated_at":"2024-01-02T03:04:05Z"})");
  card.expiry_month = 7;
  card.expiry_year = 2031;
  // Sorted keys put the two expiry fields next to each other, so one fragment can check both.
  EXPECT_NE(json::write_compact(card_to_value(card)).find(R"("expiry_month":7,"expiry_year":2031)"),
            std::string::npos);
}

}  // namespace
}  // namespace quorix
