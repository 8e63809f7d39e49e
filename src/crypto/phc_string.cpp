/*
 * Splits a password hash string at its `$` signs and checks the fields in the order the format
 * fixes: algorithm, version, parameters, salt, hash. One index moves through the fields, and an
 * optional field that lacks its marker is left for the next step, so a string may stop after any
 * of them. The first broken rule ends the reading with an error, so a caller never gets a partly
 * filled result. Parameter values stay text until param_u32 reads one as a number.
 */
#include "crypto/phc_string.hpp"

#include <charconv>

namespace quorix::crypto {

namespace {

constexpr std::size_t kMaxIdentifierLength = 32;

AppError malformed(std::string_view what) { return AppError::crypto("password hash string " + std::string(what)); }

bool is_identifier_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool is_value_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+' ||
         c == '.' || c == '-';
}

bool is_b64_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+';
}

bool is_identifier(std::string_view s) {
  if (s.empty() || s.size() > kMaxIdentifierLength) return false;
  for (char c : s) {
    if (!is_identifier_char(c)) return false;
  }
  return true;
}

// True for an empty string, so callers that need at least one character test for that themselves.
template <class Pred>
bool all_of(std::string_view s, Pred pred) {
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

// Decimal without sign or leading zeros, as the format wants for numbers.
std::optional<std::uint32_t> parse_decimal(std::string_view s) {
  // "0" passes, while "07" and the empty string do not.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character that is no digit, so the end test turns away "19x";
  // 4294967296 overflows 32 bits and is caught by the error code.
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Base64 without padding never leaves a single character over.
bool is_b64_length(std::size_t n) { return n % 4 != 1; }

}  // namespace

std::optional<std::uint32_t> PhcString::param_u32(std::string_view name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return parse_decimal(value);
  }
  return std::nullopt;
}

Result<PhcString> parse_phc_string(std::string_view text) {
  if (text.empty()) return fail(malformed("missing field"));
  if (text.front() != '$') return fail(malformed("does not start with `$`"));

  std::vector<std::string_view> fields;
  // Starting at 1 skips the leading `$`. A `$` at the very end still adds an empty last field, so
  // the list holds at least one entry and reading the first is valid.
  for (std::size_t start = 1;;) {
    const std::size_t next = text.find('$', start);
    fields.push_back(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }

  PhcString phc;
  std::size_t i = 0;
  if (fields[i].empty()) return fail(malformed("missing field"));
  if (!is_identifier(fields[i])) return fail(malformed("has an invalid algorithm identifier"));
  phc.algorithm = std::string(fields[i++]);

  if (i < fields.size() && fields[i].starts_with("v=")) {
    phc.version = parse_decimal(fields[i].substr(2));
    if (!phc.version) return fail(malformed("has an invalid version"));
    ++i;
  }

  // A salt cannot contain `=`, so that sign alone tells a parameter list from a salt.
  if (i < fields.size() && fields[i].find('=') != std::string_view::npos) {
    std::string_view rest = fields[i++];
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string_view pair = rest.substr(0, comma);
      const std::size_t eq = pair.find('=');
      if (eq == std::string_view::npos) return fail(malformed("has a parameter without a value"));
      const std::string_view name = pair.substr(0, eq);
      const std::string_view value = pair.substr(eq + 1);
      if (!is_identifier(name) || !all_of(value, is_value_char)) return fail(malformed("has an invalid parameter"));
      // Names stay unique, so the first match param_u32 finds is the only one.
      for (const auto& [seen, unused] : phc.params) {
        if (seen == name) return fail(malformed("has a repeated parameter"));
      }
      phc.params.emplace_back(name, value);
      if (comma == std::string_view::npos) break;
      rest = rest.substr(comma + 1);
    }
  }

  if (i < fields.size()) {
    const std::string_view salt = fields[i++];
    if (salt.empty()) return fail(malformed("missing field"));
    if (!all_of(salt, is_value_char)) return fail(malformed("has an invalid salt"));
    phc.salt = std::string(salt);
  }
  if (i < fields.size()) {
    const std::string_view hash = fields[i++];
    if (hash.empty()) return fail(malformed("missing field"));
    // 43 characters leave 3 over and pass; 45 leave 1 and are refused.
    if (!all_of(hash, is_b64_char) || !is_b64_length(hash.size())) return fail(malformed("has an invalid hash"));
    phc.hash = std::string(hash);
  }
  if (i < fields.size()) return fail(malformed("contains trailing characters"));
  return phc;
}

}  // namespace quorix::crypto
