/*
 * Reduces typed card numbers to digits and masks them for lists; masked_card_number builds on the
 * other two functions.
 */
#include "commands/cards/card_number.hpp"

namespace quorix::commands {
namespace {

constexpr std::string_view kBullets = "\u2022\u2022\u2022\u2022";
constexpr std::size_t kShownDigits = 4;

}  // namespace

std::string digits_only(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string mask_card_digits(std::string_view number) {
  const std::string digits = digits_only(number);
  std::string masked(kBullets);
  if (digits.empty()) return masked;
  masked += ' ';
  // Nineteen digits start the tail at 15; up to four start it at 0, since the unsigned subtraction
  // could wrap.
  masked += std::string_view(digits).substr(digits.size() > kShownDigits ? digits.size() - kShownDigits : 0);
  return masked;
}

std::optional<std::string> masked_card_number(const std::optional<std::string>& number) {
  if (!number) return std::nullopt;
  std::string masked = mask_card_digits(*number);
  // Any digit would have added a space after the bullets.
  if (masked == kBullets) return std::nullopt;
  return masked;
}

}  // namespace quorix::commands
