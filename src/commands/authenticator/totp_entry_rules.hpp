// What the authenticator commands accept before they touch the vault: the typed-secret clean-up, the two ways
// of adding (typed secret or link) and the checks of an update. Everything stored can give a code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

inline constexpr std::size_t kTotpSecretMaxBytes = 256;

// Trims, drops every inner blank (U+0020) and upper-cases by the Unicode mapping; other characters stay.
std::string normalise_totp_secret(std::string_view typed);

struct TotpEntryFields {
  std::string name;
  std::string secret;  // Base32, upper case, no padding
  std::optional<std::string> issuer;
};

// The fields of a new entry. A given link decides (its trimmed text must not be empty) and the typed name,
// secret and issuer are then not looked at; otherwise the typed secret and name are checked.
Result<TotpEntryFields> new_totp_entry_fields(std::string_view name, const std::optional<std::string>& secret,
                                              const std::optional<std::string>& otpauth_url,
                                              const std::optional<std::string>& issuer);

struct TotpEntryChanges {
  std::optional<std::string> name;    // trimmed
  std::optional<std::string> secret;  // normalised
  std::optional<std::string> issuer;  // as sent
};

// Checks the given fields of an update all at once, so a refused update changes nothing.
Result<TotpEntryChanges> checked_totp_changes(const std::optional<std::string>& name,
                                              const std::optional<std::string>& secret,
                                              const std::optional<std::string>& issuer);

}  // namespace quorix::commands
