/*
 * Turns the text of an authenticator link into an `OtpauthLink`, or stops at the first failure
 * with its text. The URL is split first, then scheme and host are checked, the path gives issuer
 * and account, and the query pairs fill in the rest. The set-up checks shared with typed secrets
 * run last, once the path and all parameters are in.
 */
#include "commands/authenticator/otpauth_link.hpp"

#include <sodium.h>

#include <string>

#include "commands/authenticator/totp_code.hpp"
#include "text/base32.hpp"
#include "text/web_url.hpp"

namespace quorix::commands {
namespace {

using Failure = std::unexpected<std::string>;

// Takes plain decimal digits alone, so an empty text, a sign or a blank gives nothing.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as the product would wrap silently: 18446744073709551615 still
    // passes, while one more is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string not_base32_text(std::string_view value) {
  return "Secret \"" + std::string(value) + "\" is not a valid non-padded base32 string";
}

}  // namespace

OtpauthLink::~OtpauthLink() {
  // Skipped when empty, since `data()` may then be null.
  if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
}

std::expected<OtpauthLink, std::string> read_otpauth_link(std::string_view text) {
  auto url = parse_web_url(text);
  if (!url) return Failure("Error parsing URL: " + std::string(url.error()));
  if (url->scheme != "otpauth") return Failure("Scheme should be otpauth, not \"" + url->scheme + "\"");
  // A link with no host at all (written without "//") is refused like one with the wrong host.
  const std::string host = url->host.value_or("");
  if (!url->host || host != "totp") return Failure("Host should be totp, not \"" + host + "\"");

  // From here on an early return destroys `link`, which wipes any secret read so far.
  OtpauthLink link;
  std::string_view raw_label = url->path;
  while (!raw_label.empty() && raw_label.front() == '/') raw_label.remove_prefix(1);
  // Decoded before the split, so an encoded colon separates too: `Acme%3Aann` gives issuer `Acme`
  // and account `ann`.
  auto label = percent_decode_utf8(raw_label);
  if (!label) return Failure("Couldn't URL decode \"" + std::string(raw_label) + "\"");
  std::string account;
  if (const auto colon = label->find(':'); colon != std::string::npos) {
    link.issuer = label->substr(0, colon);
    account = label->substr(colon + 1);
  } else {
    account = std::move(*label);
  }
  // The account is decoded a second time: `a%2540b` is `a%40b` by now and becomes `a@b`. This can
  // bring back a colon, which the last check refuses.
  auto decoded_account = percent_decode_utf8(account);
  if (!decoded_account)
    return Failure("Account Name can't contain a colon. \"" + account + "\" contains a colon");
  link.account_name = std::move(*decoded_account);

  // Unknown names are skipped. Of a repeated parameter the last value counts, except for the
  // issuer.
  for (auto& [name, value] : parse_form_pairs(url->query.value_or(""))) {
    if (name == "algorithm") {
      if (value == "SHA1")
        link.algorithm = OtpAlgorithm::Sha1;
      else if (value == "SHA256")
        link.algorithm = OtpAlgorithm::Sha256;
      else if (value == "SHA512")
        link.algorithm = OtpAlgorithm::Sha512;
      else
        return Failure("Algorithm can only be SHA1, SHA256 or SHA512, not \"" + value + "\"");
    } else if (name == "digits" || name == "period") {
      auto number = parse_unsigned(value);
      if (!number) return Failure("Could not parse \"" + value + "\" as a number.");
      (name == "digits" ? link.digits : link.period) = *number;
    } else if (name == "secret") {
      auto bytes = base32_decode_strict(value);
      if (!bytes) return Failure(not_base32_text(value));
      // Replacing the vector would free the earlier secret's bytes without clearing them.
      if (!link.secret.empty()) sodium_memzero(link.secret.data(), link.secret.size());
      link.secret = std::move(*bytes);
    } else if (name == "issuer") {
      // An issuer from the path or an earlier parameter must match this one byte for byte.
      if (link.issuer && *link.issuer != value)
        return Failure("An issuer \"" + *link.issuer +
                       "\" could be retrieved from the path, but a different issuer \"" + value +
                       "\" was found in the issuer URL parameter");
      link.issuer = std::move(value);
    }
  }
  // Also reached when the link has no `secret` parameter, hence the empty text in the message.
  if (link.secret.empty()) return Failure(not_base32_text(""));
  if (auto problem = totp_setup_problem(link.digits, link.secret.size(), link.issuer, link.account_name))
    return Failure(std::move(*problem));
  return link;
}

}  // namespace quorix::commands
