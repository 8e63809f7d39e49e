/*
 * Checks reading, writing and generating identifiers. Several spellings are accepted, but one form
 * is written, so equal identifiers have equal text. The refusal table pins the wording and
 * position in each message, and the last test checks the version and variant digits and that
 * generated values do not repeat.
 */
#include "model/uuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quorix {
namespace {

constexpr const char* kCanonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";

TEST(Uuid, ReadsFourFormsInEitherCaseAndWritesTheHyphenatedLowerCaseForm) {
  // Hyphenated, plain, braced and urn:uuid: forms, with the hexadecimal digits in either case or
  // mixed.
  const char* forms[] = {
      "67e55044-10b1-426f-9247-bb680e5fe0c8",
      "67E55044-10B1-426F-9247-BB680E5FE0C8",
      "67e5504410b1426f9247bb680e5fe0c8",
      "{67e55044-10b1-426f-9247-bb680e5fe0c8}",
      "urn:uuid:67e55044-10B1-426f-9247-bb680e5fe0c8",
  };
  for (const char* text : forms) {
    auto uuid = Uuid::parse(text);
    ASSERT_TRUE(uuid.has_value()) << text << ": " << uuid.error();
    EXPECT_EQ(uuid->to_string(), kCanonical);
  }
  EXPECT_EQ(Uuid::parse("00000000-0000-0000-0000-000000000000")->to_string(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, NamesTheReasonATextIsRefused) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string chars = "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found ";
  // Text without hyphens is judged by length; braced, prefixed or hyphenated text by its groups,
  // first their count and then their sizes. Characters are counted from 1 over the whole text,
  // prefix included: z is the 35th after the 9 characters of urn:uuid:, hence 44. Groups are
  // counted from 0. The prefix must be lower case, and an opening brace without its partner is
  // just an invalid character. A multi-byte character is quoted whole.
  const Case cases[] = {
      {"", "invalid length: expected length 32 for simple format, found 0"},
      {"1234", "invalid length: expected length 32 for simple format, found 4"},
      {"67e5504410b1426f9247bb680e5fe0c", "invalid length: expected length 32 for simple format, found 31"},
      {"abc-def", "invalid group count: expected 5, found 2"},
      {"{}", "invalid group count: expected 5, found 1"},
      {"{67e5504410b1426f9247bb680e5fe0c8}", "invalid group count: expected 5, found 1"},
      {"urn:uuid:67e5504410b1426f9247bb680e5fe0c8", "invalid group count: expected 5, found 1"},
      {"x7e55044-10b1-426f-9247-bb680e5fe0c8", chars + "`x` at 1"},
      {"67e55044-10b1-426f-9247-bb680e5fe0cg", chars + "`g` at 36"},
      {"urn:uuid:67e55044-10b1-426f-9247-bb680e5fe0z8", chars + "`z` at 44"},
      {"{67e55044-10b1-426f-9247-bb680e5fe0c8", chars + "`{` at 1"},
      {"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8", chars + "`U` at 1"},
      {"67e55044-10b1-426f-9247-bb680e5fe0\xC3\xA9", chars + "`\xC3\xA9` at 35"},
      {"67e55044-10b1-426f-9247-bb680e5-fe0c8", "invalid group count: expected 5, found 6"},
      {"67e5504-410b1-426f-9247-bb680e5fe0c8", "invalid group length in group 0: expected 8, found 7"},
      {"67e55044-10b1-426f9-247-bb680e5fe0c8", "invalid group length in group 2: expected 4, found 5"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c", "invalid group length in group 4: expected 12, found 11"},
      {"67e55044-10b1-426f-9247-bb680e5fe0c8a", "invalid group length in group 4: expected 12, found 13"},
  };
  for (const Case& c : cases) {
    auto uuid = Uuid::parse(c.text);
    ASSERT_FALSE(uuid.has_value()) << c.text;
    EXPECT_EQ(uuid.error(), c.reason) << c.text;
  }
}

TEST(Uuid, GeneratesDistinctVersion4Identifiers) {
  // Covers both ways of generating, in bulk and singly, and pools them so that a repeat between
  // the two would also be noticed.
  std::vector<Uuid> ids = Uuid::generate_v4(100);
  EXPECT_EQ(ids.size(), 100u);
  for (int i = 0; i < 100; ++i) ids.push_back(Uuid::generate_v4());
  std::set<std::string> seen;
  for (const Uuid& id : ids) {
    const std::string text = id.to_string();
    // Character 14 opens the third group and holds the version. Character 19 opens the fourth,
    // where 8, 9, a and b are the digits whose top two bits are 10, the variant mark.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u) << "one at a time and many at once alike";
  // Asking for none is valid and gives an empty list.
  EXPECT_TRUE(Uuid::generate_v4(0).empty());
}

}  // namespace
}  // namespace quorix
