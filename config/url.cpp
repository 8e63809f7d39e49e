/*
 * Splits an absolute URL in one pass from left to right: scheme, then for special schemes the
 * authority, then host and port within it. Other schemes keep everything after the colon unparsed
 * in the rest. Only scheme and host are lower-cased, and nothing is percent-decoded, so two
 * results compare equal only if their remaining text is identical.
 */
#include "config/url.hpp"

#include <array>
#include <charconv>

namespace quorix::config {
namespace {

constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};

bool is_special(std::string_view scheme) {
  for (auto s : kSpecialSchemes) {
    if (s == scheme) return true;
  }
  return false;
}

// ASCII only, so the result does not depend on the locale and bytes above 0x7f pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Host characters that the URL standard forbids in a domain.
bool is_forbidden_host_char(char c) {
  constexpr std::string_view forbidden = " #%/:<>?@[\\]^|";
  return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || forbidden.find(c) != std::string_view::npos;
}

}  // namespace

std::expected<Url, std::string> parse_url(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  // Runs after the trimming, so only tabs and line breaks inside the text are refused.
  for (char c : text) {
    if (c == '\t' || c == '\n' || c == '\r') return std::unexpected("URL contains a tab or line break");
  }

  Url url;
  // The first colon ends the scheme, so "/a:b" is refused for its first character, while "tel:1:2"
  // keeps "1:2" as its rest.
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) {
    return std::unexpected("relative URL without a base");
  }
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!(is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
      return std::unexpected("relative URL without a base");
    }
    url.scheme.push_back(lower(c));
  }
  std::string_view after = text.substr(colon + 1);

  // The scheme is already lower-cased here, as the table requires. "mailto:a@b" ends with rest
  // "a@b", an empty host and no port.
  if (!is_special(url.scheme)) {
    url.rest = std::string(after);
    return url;
  }
  // Special schemes treat backslashes like slashes and need an authority.
  std::size_t slashes = 0;
  while (slashes < after.size() && (after[slashes] == '/' || after[slashes] == '\\')) ++slashes;
  after.remove_prefix(slashes);
  std::size_t end = 0;
  while (end < after.size() && after[end] != '/' && after[end] != '\\' && after[end] != '?' && after[end] != '#') ++end;
  std::string_view authority = after.substr(0, end);
  url.rest = std::string(after.substr(end));
  if (url.rest.empty()) url.rest.push_back('/');

  // User information is dropped before the port is split off, since it may hold a colon itself:
  // "u:p@a:80" leaves "a:80".
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // A bracketed address holds colons of its own, so the port is sought only after the bracket:
  // "[::1]:8080" gives host "[::1]" and port "8080".
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::unexpected("unterminated IPv6 address");
    for (char c : host.substr(1, close - 1)) {
      if (!(is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.')) {
        return std::unexpected("invalid IPv6 address");
      }
    }
    std::string_view tail = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!tail.empty()) {
      if (tail.front() != ':') return std::unexpected("invalid characters after IPv6 address");
      port = tail.substr(1);
    }
  } else if (auto pc = host.find(':'); pc != std::string_view::npos) {
    port = host.substr(pc + 1);
    host = host.substr(0, pc);
  }
  if (host.empty() && url.scheme != "file") return std::unexpected("empty host");
  for (char c : host) {
    // Bracketed hosts are exempt because their brackets and colons are in the forbidden set; their
    // characters were checked above.
    if (host.front() != '[' && is_forbidden_host_char(c)) return std::unexpected("invalid domain character");
    url.host.push_back(lower(c));
  }
  if (!port.empty()) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc{} || p != port.data() + port.size()) return std::unexpected("invalid port number");
    if (value > 65535) return std::unexpected("port number out of range");
    url.port = static_cast<std::uint16_t>(value);
  }
  return url;
}

}  // namespace quorix::config
