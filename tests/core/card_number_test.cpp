/*
 * Card numbers are reduced to their ASCII digits and then shown as four bullets, a space and at
 * most the last four digits. A number without digits has no masked form at all, so callers can
 * tell it from a short one.
 */
#include "commands/cards/card_number.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

TEST(DigitsOnly, KeepsAsciiDigitsInOrder) {
  EXPECT_EQ(digits_only("4111 1111-1111/1111"), "4111111111111111");
  EXPECT_EQ(digits_only("abc"), "");
  EXPECT_EQ(digits_only("\u0661\u0662\uFF13 4"), "4");  // Arabic-Indic and full-width digits are not kept
}

// An empty masked value means that no masked form is expected.
struct MaskCase {
  std::string_view number;
  std::optional<std::string_view> masked;
};

TEST(MaskedCardNumber, ShowsTheLastFourDigitsBehindBullets) {
  // Fewer than four digits are shown in full: "42" keeps both, so short numbers are not hidden.
  // Separators go first, which turns "12 3" into 123.
  const MaskCase cases[] = {
      {"", std::nullopt},
      {"no digits", std::nullopt},
      {"7", "\u2022\u2022\u2022\u2022 7"},
      {"42", "\u2022\u2022\u2022\u2022 42"},
      {"1234", "\u2022\u2022\u2022\u2022 1234"},
      {"12345", "\u2022\u2022\u2022\u2022 2345"},
      {"4111111111111111", "\u2022\u2022\u2022\u2022 1111"},
      {"4111 1111 1111 1234", "\u2022\u2022\u2022\u2022 1234"},
      {"1234567890123456789", "\u2022\u2022\u2022\u2022 6789"},
      {"12 3", "\u2022\u2022\u2022\u2022 123"},
  };
  for (const auto& c : cases) {
    const auto masked = masked_card_number(std::string(c.number));
    if (c.masked) {
      ASSERT_TRUE(masked) << c.number;
      EXPECT_EQ(*masked, *c.masked) << c.number;
    } else {
      EXPECT_EQ(masked, std::nullopt) << c.number;
    }
  }
  EXPECT_EQ(masked_card_number(std::nullopt), std::nullopt);
  // Called directly, the inner function returns bare bullets with no trailing space when there is
  // no digit to show.
  EXPECT_EQ(mask_card_digits("x"), "\u2022\u2022\u2022\u2022");
}

}  // namespace
}  // namespace quorix::commands
