// What a card's fields must satisfy before a card is added or changed, and the stored form of each; its name
// follows the card-name rule of frame/item_name_rules.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kMaxCardNumberDigits = 19;
inline constexpr std::size_t kMaxCardCvvBytes = 4;

// The digits of `number`; absent when it holds none; "Card number too long" for 20 digits or more. Separators do
// not count towards the limit.
Result<std::optional<std::string>> checked_card_number(std::string_view number);

// The security code trimmed; absent when nothing is left; "CVV too long" for 5 bytes or more.
Result<std::optional<std::string>> checked_card_cvv(std::string_view cvv);

// The month when it is a calendar month (1 to 12); any other value is dropped.
std::optional<std::uint8_t> valid_expiry_month(std::optional<std::uint8_t> month);

}  // namespace quorix::commands
