/*
 * Trims by moving two byte offsets towards each other, one whole UTF-8 character at a time, and
 * returns the part between them. The result is a view into the caller's bytes, so it must not
 * outlive them.
 */
#include "commands/white_space.hpp"

namespace quorix::commands {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the (well-formed) UTF-8 character starting at `i`; gives its length through `len`.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
  const auto b = static_cast<unsigned char>(s[i]);
  len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A character cut off by the end of the text counts as U+FFFD, which is not white space, so
  // trimming stops there.
  if (i + len > s.size()) {
    len = 1;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

// Start of the character that ends just before `end`.
std::size_t previous_start(std::string_view s, std::size_t end) {
  // Steps back over at most three continuation bytes: for E3 80 80 ending at 3 it goes from 2 to
  // 0.
  std::size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t len = 0;
    if (!is_white_space(decode_at(text, begin, len))) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    std::size_t len = 0;
    // The last test relies on decode_at having set len. In 61 20 80 the space at 1 ends at 2 and
    // not at 3, so the stray byte is kept.
    if (start < begin || start + len > end || !is_white_space(decode_at(text, start, len)) || start + len != end)
      break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace quorix::commands
