// Identifiers: 128-bit UUIDs, written as 36 lower-case hyphenated characters and read from four text forms.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Reads the 32-digit form, the 36-character hyphenated form, the hyphenated form in braces (38) and the
  // hyphenated form behind "urn:uuid:" (45), hex digits in either case. On failure the reason, such as
  // "invalid group count: expected 5, found 2" (the caller puts "UUID parsing failed: " before it).
  static std::expected<Uuid, std::string> parse(std::string_view text);

  // A fresh random version-4 UUID from the operating system's random source.
  static Uuid generate_v4();
  // As many at once: the random bytes of all are drawn together, where one draw each costs a system call each.
  static std::vector<Uuid> generate_v4(std::size_t count);

  // The 36-character lower-case hyphenated form.
  std::string to_string() const;
  void append_to(std::string& out) const;

  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace quorix
