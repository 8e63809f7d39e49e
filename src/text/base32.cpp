/*
 * Both directions push bits through a small accumulator: new bits enter at the low end, whole
 * groups leave from the top, and the mask after each round drops what was emitted, so fewer than 8
 * (decoding) or 5 (encoding) bits carry over.
 */
#include "text/base32.hpp"

namespace quorix {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

int symbol_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base32_decode_strict(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 5 / 8);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (char c : text) {
    const int v = symbol_value(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 5) | static_cast<std::uint32_t>(v);
    bit_count += 5;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bit_count));
    }
    bits &= (1u << bit_count) - 1;
  }
  return out;
}

std::string base32_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() * 8 + 4) / 5);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (std::uint8_t b : bytes) {
    bits = (bits << 8) | b;
    bit_count += 8;
    while (bit_count >= 5) {
      bit_count -= 5;
      out.push_back(kAlphabet[(bits >> bit_count) & 31]);
    }
    bits &= (1u << bit_count) - 1;
  }
  // The last 1 to 4 bits are filled up with zeros on the right: the single byte 0xFF leaves 111
  // after its first symbol, which becomes 11100 (28), giving "74".
  if (bit_count > 0) out.push_back(kAlphabet[(bits << (5 - bit_count)) & 31]);
  return out;
}

}  // namespace quorix
