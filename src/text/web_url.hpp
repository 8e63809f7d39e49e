// Reads a URL by the web's URL rules (the browser URL standard), as far as authenticator links need:
// scheme, host as written, path, query. Also the percent- and form-decoding that goes with it.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

struct WebUrl {
  std::string scheme;               // lower case
  std::optional<std::string> host;  // as the URL writes it; absent when the URL has no host at all
  std::string path;                 // serialised path, e.g. "/Issuer:alice"
  std::optional<std::string> query; // without the '?'
};

// On failure, the parser's description: "empty host", "invalid international domain name", "invalid port
// number", "invalid IPv4 address", "invalid IPv6 address", "invalid domain character", "relative URL without a
// base" or "URLs more than 4 GB are not supported".
std::expected<WebUrl, std::string_view> parse_web_url(std::string_view input);

// Replaces every "%XX" (two hex digits) by its byte; other '%' stay as they are.
std::string percent_decode(std::string_view text);

// Percent-decodes and requires the result to be UTF-8.
std::optional<std::string> percent_decode_utf8(std::string_view text);

// application/x-www-form-urlencoded pairs in order: '+' is a blank, invalid UTF-8 becomes U+FFFD.
std::vector<std::pair<std::string, std::string>> parse_form_pairs(std::string_view query);

}  // namespace quorix
