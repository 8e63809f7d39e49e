// Reads an authenticator link (otpauth://totp/<issuer>:<account>?secret=...&issuer=...) with the exact
// failure texts the page shows.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::commands {

enum class OtpAlgorithm { Sha1, Sha256, Sha512 };

struct OtpauthLink {
  std::string account_name;
  std::optional<std::string> issuer;
  std::vector<std::uint8_t> secret;
  OtpAlgorithm algorithm = OtpAlgorithm::Sha1;
  std::uint64_t digits = 6;
  std::uint64_t period = 30;

  OtpauthLink() = default;
  OtpauthLink(OtpauthLink&&) = default;
  OtpauthLink& operator=(OtpauthLink&&) = default;
  OtpauthLink(const OtpauthLink&) = delete;
  OtpauthLink& operator=(const OtpauthLink&) = delete;
  ~OtpauthLink();  // wipes the secret
};

// On failure, the reader's text, such as `Host should be totp, not "hotp"`.
std::expected<OtpauthLink, std::string> read_otpauth_link(std::string_view link);

}  // namespace quorix::commands
