/*
 * Runs sanitize_icon over requested icon names and checks what it would store. White space at both
 * ends is removed first, Unicode blanks included. What remains must match a name of kIconNames
 * byte for byte, or nothing is stored.
 */
#include "model/icons.hpp"

#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(Icons, KeepsOnlyNamesOfTheSetAfterTrimming) {
  struct Case {
    std::optional<std::string> requested;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"star", "star"},
      {"\tstar", "star"},
      {" star\r\n", "star"},
      {"\xC2\xA0star\xE3\x80\x80", "star"},           // no-break space, ideographic space
      {"\xE2\x80\xA8key\xC2\x85", "key"},             // line separator, next line
      {"fileText", "fileText"},
      {"filetext", std::nullopt},
      {"Key", std::nullopt},
      {"credit card", std::nullopt},
      {"\xE2\x80\x8Bkey", std::nullopt},              // a zero-width space is no white space
      {"briefcasebriefcasebriefca", std::nullopt},    // 25 bytes
      {"not-an-icon", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_icon(c.requested), c.stored) << c.requested.value_or("<none>");
  // Each name of the set must come back unchanged, so a name added to kIconNames that the
  // sanitizer refuses fails here.
  for (std::string_view name : kIconNames) EXPECT_EQ(sanitize_icon(std::string(name)), std::string(name));
}

}  // namespace
}  // namespace quorix
