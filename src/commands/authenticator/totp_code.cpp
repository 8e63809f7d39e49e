/*
 * Decodes Base32 secrets, judges an entry's set-up and has liboath compute the code. Checking an
 * entry and computing its code share `decode_checked`, so what passes the check also passes that
 * stage later. The decoded bytes stay in a `WipedSecret` on the stack of the function that asked
 * for them.
 */
#include "commands/authenticator/totp_code.hpp"

#include <liboath/oath.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "text/base32.hpp"

namespace quorix::commands {
namespace {

// liboath wants one global initialisation before its first use; it is never undone.
bool oath_ready() {
  // A local static is initialised once, even when threads arrive together. A failure is kept as
  // well: later calls fail without a new attempt.
  static const bool ready = oath_init() == OATH_OK;
  return ready;
}

// The decoded secret is key material: it is wiped however the caller leaves.
struct WipedSecret {
  std::vector<std::uint8_t> bytes;
  ~WipedSecret() {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  }
};

}  // namespace

std::optional<std::string> totp_setup_problem(std::uint64_t digits, std::size_t secret_bytes,
                                              const std::optional<std::string>& issuer,
                                              std::string_view account_name) {
  if (digits < 6 || digits > 8)
    return "Implementations MUST extract a 6-digit code at a minimum and possibly 7 and 8-digit code. " +
           std::to_string(digits) + " digits is not allowed";
  // 16 bytes are the 128 bits named in the text; 15 bytes are reported as 120 bits.
  if (secret_bytes < kTotpMinSecretBytes)
    return "The length of the shared secret MUST be at least 128 bits. " + std::to_string(secret_bytes * 8) +
           " bits is not enough";
  if (issuer && issuer->find(':') != std::string::npos)
    return "Issuer can't contain a colon. \"" + *issuer + "\" contains a colon";
  if (account_name.find(':') != std::string_view::npos)
    return "Account Name can't contain a colon. \"" + std::string(account_name) + "\" contains a colon";
  return std::nullopt;
}

namespace {

// Fills the caller's `out` instead of returning the bytes, so they are wiped when the caller's
// scope ends, even if the set-up check fails after decoding.
Result<void> decode_checked(std::string_view secret, const std::optional<std::string>& issuer,
                            std::string_view name, WipedSecret& out) {
  auto decoded = base32_decode_strict(secret);
  if (!decoded) return fail(AppError::serialization("Invalid TOTP secret: Could not decode base32 secret."));
  out.bytes = std::move(*decoded);
  // The digit count is the fixed one, so only the secret's length or a colon can fail here.
  if (auto problem = totp_setup_problem(kTotpDigits, out.bytes.size(), issuer, name))
    return fail(AppError::serialization("Invalid TOTP: " + *problem));
  return {};
}

}  // namespace

Result<void> check_totp_entry_fields(std::string_view secret, const std::optional<std::string>& issuer,
                                     std::string_view name) {
  WipedSecret bytes;
  return decode_checked(secret, issuer, name, bytes);
}

Result<TotpCode> totp_code_for_entry(std::string_view secret, const std::optional<std::string>& issuer,
                                     std::string_view name, std::int64_t unix_seconds) {
  WipedSecret bytes;
  if (auto ok = decode_checked(secret, issuer, name, bytes); !ok) return fail(std::move(ok.error()));
  // Comes after the set-up checks, so an unusable secret is reported first. The step arithmetic
  // below needs a time of zero or more.
  if (unix_seconds < 0)
    return fail(AppError::serialization("TOTP generation failed: second time provided was later than self"));
  auto code = totp_code_at(bytes.bytes, unix_seconds);
  if (!code) return fail(std::move(code.error()));
  return TotpCode{std::move(*code), totp_seconds_remaining(unix_seconds)};
}

Result<std::string> totp_code_at(std::span<const std::uint8_t> secret, std::int64_t unix_seconds) {
  if (!oath_ready()) return fail(AppError::crypto("TOTP generator unavailable"));
  // One char more than the digits, for the terminating NUL liboath writes.
  char out[kTotpDigits + 1] = {};
  // The first 0 starts the counting at the Unix epoch and the last one, no flags, selects
  // HMAC-SHA-1. At 59 seconds the counter is 59 / 30 = 1.
  const int rc = oath_totp_generate2(reinterpret_cast<const char*>(secret.data()), secret.size(),
                                     static_cast<time_t>(unix_seconds), kTotpStepSeconds, 0, kTotpDigits, 0, out);
  if (rc != OATH_OK)
    return fail(AppError::serialization(std::string("TOTP generation failed: ") + oath_strerror(rc)));
  // Kept as text so that leading zeros survive.
  return std::string(out, kTotpDigits);
}

std::uint32_t totp_seconds_remaining(std::int64_t unix_seconds) {
  // At 59 this is 30 - 29 = 1, at 60 it is 30 - 0 = 30. A negative time would give more than 30,
  // as its remainder is negative.
  return static_cast<std::uint32_t>(kTotpStepSeconds - (unix_seconds % kTotpStepSeconds));
}

}  // namespace quorix::commands
