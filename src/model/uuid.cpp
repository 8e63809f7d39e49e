/*
 * Reads, writes and generates UUIDs. Reading picks one of four forms by length and decodes it in a
 * single pass; only when that fails does diagnose() go over the text again to word the reason, so
 * good input pays nothing for the messages. Generating fills the 16 bytes from libsodium's random
 * source and then overwrites the version and variant bits, for one id or for a batch from one
 * draw.
 */
#include "model/uuid.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace quorix {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";

// The value of each hex digit, -1 for every other byte (every stored id is read through here on unlock).
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int c = 0; c < 10; ++c) table['0' + c] = static_cast<std::int8_t>(c);
  for (int c = 0; c < 6; ++c) {
    table['a' + c] = static_cast<std::int8_t>(10 + c);
    table['A' + c] = static_cast<std::int8_t>(10 + c);
  }
  return table;
}();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise index below the
// table.
int hex_value(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

bool is_hyphen_position(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Reads exactly the 32-digit form (hyphenated == false) or the 36-character form.
bool parse_exact(std::string_view text, bool hyphenated, Uuid& out) {
  // The text must have 32 or 36 characters, as Uuid::parse() ensures. The runs between hyphens
  // then have even lengths, so text[i + 1] stays inside the text.
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (hyphenated && is_hyphen_position(i)) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    const int high = hex_value(text[i]);
    const int low = hex_value(text[i + 1]);
    // Tested before the shift, since -1 marks a byte that is no hex digit. On failure out may be
    // partly filled; Uuid::parse() then drops it.
    if (high < 0 || low < 0) return false;
    out.bytes[byte++] = static_cast<std::uint8_t>(high << 4 | low);
    i += 2;
  }
  return true;
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The reason a text that is none of the four forms is refused: the first of these checks that applies.
std::string diagnose(std::string_view text) {
  if (text.empty()) return "invalid length: expected length 32 for simple format, found 0";
  std::string_view rest = text;
  std::size_t rest_start = 0;
  bool wrapped = false;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    rest = text.substr(1, text.size() - 2);
    rest_start = 1;
    wrapped = true;
  } else if (text.size() > 8 && text.starts_with(kUrnPrefix)) {
    rest = text.substr(kUrnPrefix.size());
    rest_start = kUrnPrefix.size();
    wrapped = true;
  }
  if (rest.empty()) return "invalid group count: expected 5, found 1";
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '-' || hex_value(rest[i]) >= 0) continue;
    // Quotes a whole UTF-8 character, cut at the end of rest in case its lead byte promises more.
    // The position below counts from 1 in the full text: {xyz} reports x at 2.
    const std::size_t length = std::min(utf8_length(static_cast<unsigned char>(rest[i])), rest.size() - i);
    return "invalid character: expected an optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `" +
           std::string(rest.substr(i, length)) + "` at " + std::to_string(rest_start + i + 1);
  }
  const auto hyphens = static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '-'));
  // Without hyphens or a wrapper the text is judged as the 32-digit form, so 31 digits give "found
  // 31".
  if (hyphens == 0 && !wrapped) {
    return "invalid length: expected length 32 for simple format, found " + std::to_string(text.size());
  }
  if (hyphens != 4) return "invalid group count: expected 5, found " + std::to_string(hyphens + 1);
  static constexpr std::size_t kLayout[] = {8, 4, 4, 4};
  std::size_t group_start = 0;
  for (std::size_t group = 0; group < 4; ++group) {
    // Exactly four hyphens are left by now, so find() succeeds in each round.
    const std::size_t length = rest.find('-', group_start) - group_start;
    if (length != kLayout[group]) {
      return "invalid group length in group " + std::to_string(group) + ": expected " +
             std::to_string(kLayout[group]) + ", found " + std::to_string(length);
    }
    group_start += length + 1;
  }
  const std::size_t last = text.size() >= 24 ? text.size() - 24 : 0;
  return "invalid group length in group 4: expected 12, found " + std::to_string(last);
}

}  // namespace

std::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
  Uuid out;
  bool ok = false;
  switch (text.size()) {
    case 32: ok = parse_exact(text, false, out); break;
    case 36: ok = parse_exact(text, true, out); break;
    case 38:
      ok = text.front() == '{' && text.back() == '}' && parse_exact(text.substr(1, 36), true, out);
      break;
    case 45: ok = text.starts_with(kUrnPrefix) && parse_exact(text.substr(9), true, out); break;
    default: break;
  }
  if (ok) return out;
  return std::unexpected(diagnose(text));
}

namespace {

void draw_random(std::uint8_t* out, std::size_t size) {
  // sodium_init() is idempotent and safe from several threads; it picks the system random source.
  static const bool initialised = sodium_init() >= 0;
  (void)initialised;
  if (size == 0) return;  // an empty batch has no buffer: its data() may be null, which the library may not be given
  randombytes_buf(out, size);
}

// Marks random bytes as a version-4 UUID of the RFC 4122 variant.
void mark_v4(Uuid& id) {
  // Byte 6 keeps its low four bits and byte 8 its low six: 0xAB becomes 0x4B and 0xFF becomes
  // 0xBF, which leaves 122 random bits.
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
}

}  // namespace

Uuid Uuid::generate_v4() {
  Uuid out;
  draw_random(out.bytes.data(), out.bytes.size());
  mark_v4(out);
  return out;
}

std::vector<Uuid> Uuid::generate_v4(std::size_t count) {
  constexpr std::size_t kSize = std::tuple_size_v<decltype(Uuid::bytes)>;
  std::vector<std::uint8_t> random(count * kSize);
  draw_random(random.data(), random.size());
  std::vector<Uuid> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Id i takes bytes 16 * i to 16 * i + 15 of the draw, so no byte serves two ids; a count of 0
    // skips the loop and returns an empty list.
    std::copy_n(random.begin() + static_cast<std::ptrdiff_t>(i * kSize), kSize, out[i].bytes.begin());
    mark_v4(out[i]);
  }
  return out;
}

void Uuid::append_to(std::string& out) const {
  static constexpr char kHex[] = "0123456789abcdef";
  char text[36];
  std::size_t at = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, where parse_exact()
    // expects them. With the 32 digits they fill all 36 places, leaving no terminating zero, so
    // the append below passes the size.
    if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
    text[at++] = kHex[bytes[i] >> 4];
    text[at++] = kHex[bytes[i] & 0xF];
  }
  out.append(text, sizeof text);
}

std::string Uuid::to_string() const {
  std::string out;
  out.reserve(36);
  append_to(out);
  return out;
}

}  // namespace quorix
