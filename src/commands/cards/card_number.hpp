// Card numbers as the vault keeps them (digits only) and as lists show them (masked).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::commands {

// The ASCII digits of `text`, in order; every other character (separators, letters, digits of other scripts) is
// dropped.
std::string digits_only(std::string_view text);

// "•••• " and the last four digits of `number` (all of them when fewer than four); "••••" alone when it holds no
// digit.
std::string mask_card_digits(std::string_view number);

// The masked form shown in card lists: absent for a card without a number, or whose number holds no digit.
std::optional<std::string> masked_card_number(const std::optional<std::string>& number);

}  // namespace quorix::commands
