/*
 * Parses a version by cutting the text from the right: the build part goes at the first plus, then
 * the pre-release part at the first hyphen of what remains, and three numbers must be left. The
 * first fault found ends the parse and is returned as text, so a caller gets either a complete
 * version or none.
 */
#include "config/semver.hpp"

#include <charconv>

namespace quorix::config {
namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for an empty text as well, so both callers rule that out first.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Since the digits are checked beforehand, the conversion can fail only by overflow:
// 18446744073709551615 is accepted and one more is refused. A lone "0" passes, "01" does not.
std::expected<std::uint64_t, std::string> parse_number(std::string_view part, std::string_view what) {
  if (part.empty()) return std::unexpected("empty " + std::string(what) + " number");
  if (!all_digits(part)) return std::unexpected("invalid character in " + std::string(what) + " number");
  if (part.size() > 1 && part[0] == '0') return std::unexpected(std::string(what) + " number has a leading zero");
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected(std::string(what) + " number does not fit in 64 bits");
  }
  return value;
}

// Splits a dot-separated list of identifiers; a numeric pre-release identifier may not start with zero.
std::expected<std::vector<std::string>, std::string> parse_identifiers(std::string_view text, bool pre_release) {
  std::vector<std::string> out;
  const std::string_view what = pre_release ? "pre-release" : "build metadata";
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view id = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty list also arrives here as one empty identifier, so "1.0.0-" is refused just like
    // "1.0.0-a..b".
    if (id.empty()) return std::unexpected("empty " + std::string(what) + " identifier");
    for (char c : id) {
      if (!is_identifier_char(c)) return std::unexpected("invalid character in " + std::string(what) + " identifier");
    }
    // "0" and "0a" pass but "01" is refused; as build metadata "01" is allowed.
    if (pre_release && id.size() > 1 && id[0] == '0' && all_digits(id)) {
      return std::unexpected("numeric pre-release identifier has a leading zero");
    }
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

}  // namespace

std::string SemVer::core_text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::expected<SemVer, std::string> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  std::string_view build_part;
  std::string_view pre_part;
  bool has_build = false;
  bool has_pre = false;
  // The plus is looked for first because build metadata may hold hyphens: "1.0.0+a-b" has no
  // pre-release part.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    build_part = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    has_build = true;
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre_part = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    has_pre = true;
  }
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  const char* names[] = {"major", "minor", "patch"};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = rest.find('.');
    std::string_view part = i < 2 ? rest.substr(0, dot) : rest;
    // With "1.2" the second pass finds no dot and reports the missing patch number.
    if (i < 2 && dot == std::string_view::npos) return std::unexpected(std::string("missing ") + names[i + 1] + " number");
    auto n = parse_number(part, names[i]);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
    if (i < 2) rest = rest.substr(dot + 1);
  }
  // The flag, not the text, decides: an empty part after a hyphen must be an error, not an absent
  // part.
  if (has_pre) {
    auto ids = parse_identifiers(pre_part, true);
    if (!ids) return std::unexpected(ids.error());
    v.pre_release = std::move(*ids);
  }
  if (has_build) {
    auto ids = parse_identifiers(build_part, false);
    if (!ids) return std::unexpected(ids.error());
    v.build = std::move(*ids);
  }
  return v;
}

}  // namespace quorix::config
