// A URL parser for the addresses the configuration carries: absolute URLs with a scheme, and for the web's
// special schemes an authority with a host and an optional port.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorix::config {

struct Url {
  std::string scheme;  // lower-cased
  std::string host;    // lower-cased; empty for schemes without an authority
  std::optional<std::uint16_t> port;
  std::string rest;  // path, query and fragment as written

  friend bool operator==(const Url&, const Url&) = default;
};

// Parses an absolute URL. Leading and trailing blanks and control characters are trimmed as browsers do;
// anything a browser would refuse (no scheme, an empty or malformed host, a port above 65535) is an error.
std::expected<Url, std::string> parse_url(std::string_view text);

}  // namespace quorix::config
