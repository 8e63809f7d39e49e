/*
 * Turns typed card fields into the form to store: a number or code that is too long is an error,
 * while an empty one or an impossible month becomes an absent value.
 */
#include "commands/cards/card_rules.hpp"

#include "commands/cards/card_number.hpp"
#include "model/text_trim.hpp"

namespace quorix::commands {

Result<std::optional<std::string>> checked_card_number(std::string_view number) {
  std::string digits = digits_only(number);
  if (digits.size() > kMaxCardNumberDigits) return fail(AppError::serialization("Card number too long"));
  if (digits.empty()) return std::optional<std::string>{};
  return std::optional<std::string>{std::move(digits)};
}

Result<std::optional<std::string>> checked_card_cvv(std::string_view cvv) {
  std::optional<std::string> trimmed = trimmed_or_absent(cvv);
  // Measured after trimming, so spaces around a four-digit code do not count against it.
  if (trimmed && trimmed->size() > kMaxCardCvvBytes) return fail(AppError::serialization("CVV too long"));
  return trimmed;
}

std::optional<std::uint8_t> valid_expiry_month(std::optional<std::uint8_t> month) {
  if (month && *month >= 1 && *month <= 12) return month;
  return std::nullopt;
}

}  // namespace quorix::commands
