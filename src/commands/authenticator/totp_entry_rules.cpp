/*
 * Decides what an authenticator entry may hold before anything is stored. A new entry comes either
 * from a link, read by `read_otpauth_link`, or from typed fields; an update checks just the fields
 * it is given. Typed secrets are normalised before they are checked, so the text judged is the
 * text stored. Nothing here touches the vault: callers receive finished values or the first error.
 */
#include "commands/authenticator/totp_entry_rules.hpp"

#include <unicase.h>

#include <cstdlib>

#include "commands/authenticator/otpauth_link.hpp"
#include "commands/authenticator/totp_code.hpp"
#include "commands/frame/item_name_rules.hpp"
#include "model/text_trim.hpp"
#include "text/base32.hpp"

namespace quorix::commands {
namespace {

AppError invalid(std::string text) { return AppError::serialization(std::move(text)); }

std::string unicode_upper(std::string_view text) {
  std::size_t length = 0;
  // The null arguments ask for no language-specific rules, no normalisation and a newly allocated
  // result. The length comes from the library because upper-casing can change it: `ı` takes two
  // bytes, its capital `I` one.
  auto* upper = u8_toupper(reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, nullptr, nullptr,
                           &length);
  if (upper == nullptr) {  // only on exhausted memory; ASCII upper-casing still gives a valid Base32 check
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  std::string out(reinterpret_cast<const char*>(upper), length);
  // The library allocated this buffer with malloc, so it goes back through `free`.
  std::free(upper);
  return out;
}

Result<std::string> checked_typed_secret(const std::optional<std::string>& typed) {
  if (!typed) return fail(invalid("Secret is required"));
  // Normalised before the tests: a secret of blanks counts as missing, and blanks used for
  // grouping do not count towards the length limit.
  std::string secret = normalise_totp_secret(*typed);
  if (secret.empty()) return fail(invalid("Secret is required"));
  if (secret.size() > kTotpSecretMaxBytes) return fail(invalid("Secret too long"));
  return secret;
}

Result<TotpEntryFields> fields_from_link(std::string_view link_text) {
  // The reader has already checked the secret's length and looked for colons, so those checks are
  // not repeated here.
  auto link = read_otpauth_link(link_text);
  if (!link) return fail(invalid("Invalid otpauth URL: " + link.error()));
  // Codes are always SHA-1, six digits, 30 seconds; storing a link that asks otherwise would give wrong codes.
  if (link->algorithm != OtpAlgorithm::Sha1) return fail(invalid("Invalid otpauth URL: unsupported algorithm"));
  // The reader accepts 6 to 8 digits and any period that fits in 64 bits, so `digits=8` or
  // `period=60` is first refused here.
  if (link->digits != kTotpDigits) return fail(invalid("Invalid otpauth URL: unsupported digits"));
  if (link->period != kTotpStepSeconds) return fail(invalid("Invalid otpauth URL: unsupported period"));
  // Entries store Base32 text, so the decoded bytes are encoded again and the limit applies to
  // that text: 20 bytes become 32 characters.
  std::string secret = base32_encode(link->secret);
  if (secret.size() > kTotpSecretMaxBytes) return fail(invalid("Secret too long"));
  return TotpEntryFields{std::move(link->account_name), std::move(secret), std::move(link->issuer)};
}

}  // namespace

std::string normalise_totp_secret(std::string_view typed) {
  std::string without_blanks;
  for (char c : trim_white_space(typed))
    if (c != ' ') without_blanks += c;
  return unicode_upper(without_blanks);
}

Result<TotpEntryFields> new_totp_entry_fields(std::string_view name, const std::optional<std::string>& secret,
                                              const std::optional<std::string>& otpauth_url,
                                              const std::optional<std::string>& issuer) {
  // A given link decides alone: the typed name, secret and issuer are ignored. A blank link is an
  // error, with no fallback to the typed secret.
  if (otpauth_url) {
    const std::string_view link = trim_white_space(*otpauth_url);
    if (link.empty()) return fail(invalid("Provide secret or otpauth URL"));
    return fields_from_link(link);
  }
  auto checked_secret = checked_typed_secret(secret);
  if (!checked_secret) return fail(std::move(checked_secret.error()));
  // Names follow the card-name rule: trimmed, 1 to 128 bytes.
  auto checked_name = checked_card_name(name, "Name is required");
  if (!checked_name) return fail(std::move(checked_name.error()));
  // Run on the trimmed name and normalised secret, the values about to be stored. The issuer is
  // judged and stored exactly as given.
  if (auto usable = check_totp_entry_fields(*checked_secret, issuer, *checked_name); !usable)
    return fail(std::move(usable.error()));
  return TotpEntryFields{std::move(*checked_name), std::move(*checked_secret), issuer};
}

// Gives either all checked changes or an error, which lets the caller apply them without stopping
// halfway. A field left out stays empty in the result and means no change.
Result<TotpEntryChanges> checked_totp_changes(const std::optional<std::string>& name,
                                              const std::optional<std::string>& secret,
                                              const std::optional<std::string>& issuer) {
  TotpEntryChanges changes;
  if (name) {
    auto checked_name = checked_card_name(*name, "Name cannot be empty");
    if (!checked_name) return fail(std::move(checked_name.error()));
    changes.name = std::move(*checked_name);
  }
  if (secret) {
    auto checked = checked_typed_secret(secret);
    if (!checked) return fail(std::move(checked.error()));
    // Checked with no issuer and an empty name, so a failure here can only concern the secret.
    if (auto usable = check_totp_entry_fields(*checked, std::nullopt, ""); !usable)
      return fail(std::move(usable.error()));
    changes.secret = std::move(*checked);
  }
  // A secret of the minimum length stands in for the stored one: only the given name and issuer are judged.
  if (auto problem = totp_setup_problem(kTotpDigits, kTotpMinSecretBytes, issuer, changes.name.value_or("")))
    return fail(invalid("Invalid TOTP: " + *problem));
  changes.issuer = issuer;
  return changes;
}

}  // namespace quorix::commands
