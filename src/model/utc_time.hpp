// UTC instants with nanosecond resolution, read from RFC 3339 text with any offset and written ending in Z.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace quorix {

struct UtcTime {
  std::int64_t seconds = 0;      // since 1970-01-01T00:00:00Z
  std::uint32_t nanoseconds = 0; // 0 to 999,999,999

  static UtcTime now();

  // Reads year-month-day, T or t or a blank, hours:minutes:seconds with an optional fraction, then Z or z, UTC in
  // any case, or +hh:mm / -hh:mm; the offset is applied and not kept. On failure the reason alone, one of
  // "input contains invalid characters", "premature end of input", "trailing input", "input is out of range",
  // "no possible date and time matching input". A time whose UTC year falls outside 0000 to 9999 once the offset
  // is applied is "input is out of range".
  static std::expected<UtcTime, std::string> parse(std::string_view text);

  // 2026-02-14T10:20:30Z, with ".250", ".000015" or ".123456700" before the Z when the fraction is not zero: the
  // fewest of 3, 6 or 9 digits that hold it exactly. A year outside 0 to 9999 carries its sign.
  std::string to_string() const;
  void append_to(std::string& out) const;

  friend auto operator<=>(const UtcTime&, const UtcTime&) = default;
};

}  // namespace quorix
