// A reader for the PHC string format, `$<id>[$v=<version>][$<param>=<value>(,<param>=<value>)*][$<salt>[$<hash>]]`.
// It only tells a well-formed string from a malformed one and splits it into its fields; whether the named
// algorithm and costs are usable is for the hash function to say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/app_error.hpp"

namespace quorix::crypto {

struct PhcString {
  std::string algorithm;
  std::optional<std::uint32_t> version;
  std::vector<std::pair<std::string, std::string>> params;  // in the order written
  std::optional<std::string> salt;                           // as written (PHC Base64 text)
  std::optional<std::string> hash;                           // as written (PHC Base64 text)

  // The decimal value of a parameter, when present and a number.
  std::optional<std::uint32_t> param_u32(std::string_view name) const;
};

// A malformed string gives `Crypto` with a description that starts "password hash string".
Result<PhcString> parse_phc_string(std::string_view text);

}  // namespace quorix::crypto
