// Time-based one-time codes: the fixed code parameters, the generator's set-up checks and the code itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

// Every entry's codes use these; a link asking for anything else is refused rather than giving wrong codes.
inline constexpr unsigned kTotpDigits = 6;
inline constexpr unsigned kTotpStepSeconds = 30;
inline constexpr std::size_t kTotpMinSecretBytes = 16;

// The generator's set-up checks, in this order: digit count, secret length, a colon in the issuer, a colon in
// the account name. Gives the first failure's text, or nothing when the set-up is sound.
std::optional<std::string> totp_setup_problem(std::uint64_t digits, std::size_t secret_bytes,
                                              const std::optional<std::string>& issuer,
                                              std::string_view account_name);

// Checks that a stored secret, issuer and name can give codes, with the texts the page sees:
// "Invalid TOTP secret: ..." when the secret is not strict Base32, "Invalid TOTP: ..." when the set-up fails.
// Nothing secret leaves this function.
Result<void> check_totp_entry_fields(std::string_view secret, const std::optional<std::string>& issuer,
                                     std::string_view name);

struct TotpCode {
  std::string code;                // exactly six decimal digits
  std::uint32_t seconds_remaining; // 1 to 30
};

// The code of a stored entry at `unix_seconds`: the checks above, then HMAC-SHA-1 over the 30-second counter.
Result<TotpCode> totp_code_for_entry(std::string_view secret, const std::optional<std::string>& issuer,
                                     std::string_view name, std::int64_t unix_seconds);

// The code for already decoded secret bytes (at least 16) at a time not before the epoch.
Result<std::string> totp_code_at(std::span<const std::uint8_t> secret, std::int64_t unix_seconds);

// Whole seconds until the code of `unix_seconds` changes: 30 on a step boundary, never 0.
std::uint32_t totp_seconds_remaining(std::int64_t unix_seconds);

}  // namespace quorix::commands
