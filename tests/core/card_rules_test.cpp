#include "commands/cards/card_rules.hpp"

#include <gtest/gtest.h>

#include <string>

#include "commands/frame/item_name_rules.hpp"
#include "core/check_outcome.hpp"

namespace quorix::commands {
namespace {

using test_support::outcome;
using test_support::TextCase;

TEST(CardRules, NameIsTrimmedAndBounded) {
  const TextCase cases[] = {
      {" Visa ", "Visa"},
      {"   ", "error: Serialization error: Name is required"},
      {std::string(128, 'n'), std::string(128, 'n')},
      {std::string(129, 'n'), "error: Serialization error: Name too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(checked_card_name(c.input, "Name is required")), c.expected);
  // The caller supplies the text for an empty name, which lets adding and updating word it
  // differently.
  EXPECT_EQ(outcome(checked_card_name("", "Name cannot be empty")),
            "error: Serialization error: Name cannot be empty");
}

TEST(CardRules, NumberKeepsUpToNineteenDigits) {
  // The limit counts digits after the separators are removed: the last row has 23 characters but
  // 19 digits and passes, while the row with dashes has 20 digits and fails.
  const TextCase cases[] = {
      {"4111 1111 1111 1111", "4111111111111111"},
      {"42", "42"},
      {"abcd", "<none>"},
      {"\u0661\u0662", "<none>"},
      {"", "<none>"},
      {std::string(19, '9'), std::string(19, '9')},
      {std::string(20, '9'), "error: Serialization error: Card number too long"},
      {"1234-5678-9012-3456-7890", "error: Serialization error: Card number too long"},
      {"1234 5678 9012 3456 789", "1234567890123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(checked_card_number(c.input)), c.expected) << c.input;
}

TEST(CardRules, CvvIsTrimmedAndAtMostFourBytes) {
  // Bytes are counted, not characters: two euro signs take six bytes and fail, two letters of two
  // bytes each make exactly four and pass. That last row also shows that digits are not required.
  const TextCase cases[] = {
      {" 1234 ", "1234"},
      {"12345", "error: Serialization error: CVV too long"},
      {"\u20AC\u20AC", "error: Serialization error: CVV too long"},
      {"", "<none>"},
      {"   ", "<none>"},
      {"\u00E9\u00E9", "\u00E9\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(checked_card_cvv(c.input)), c.expected) << c.input;
}

TEST(CardRules, OnlyCalendarMonthsAreKept) {
  EXPECT_EQ(valid_expiry_month(0), std::nullopt);
  EXPECT_EQ(valid_expiry_month(1), 1);
  EXPECT_EQ(valid_expiry_month(12), 12);
  EXPECT_EQ(valid_expiry_month(13), std::nullopt);
  // The largest value an 8-bit month can hold, so nothing wraps round into the valid range.
  EXPECT_EQ(valid_expiry_month(255), std::nullopt);
  EXPECT_EQ(valid_expiry_month(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quorix::commands
