/*
 * Converts between RFC 3339 text and seconds and nanoseconds since 1970, and reads the system
 * clock. Parsing walks the text once from left to right, turns the calendar date into a day
 * number, adds the time of day and takes off the offset; writing runs the calendar arithmetic
 * backwards. Seconds may be negative while nanoseconds count forward from them, so splits of
 * negative numbers round down, not towards zero.
 */
#include "model/utc_time.hpp"

#include <chrono>

namespace quorix {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last: January and February belong to the
  // year before.
  y -= m <= 2;
  // Integer division truncates towards zero, so negative years are shifted first: year -1 gives
  // (-1 - 399) / 400 = -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: for 1 January, m + 9 is 10 and (153 * 10 + 2) / 5 = 306, the days from
  // March to December.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01,
  // which therefore comes out as 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of days_from_civil(). Day 0 becomes 719468, which is era 4 with doe 135080, yoe 369,
// doy 306 and mp 10: 1 January, for which the last line adds the year back to give 1970.
Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool is_leap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, as it indexes the table; run() has checked the month before it calls.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// The instants whose UTC year has four digits: 0000-01-01T00:00:00Z up to, not including, 10000-01-01T00:00:00Z.
constexpr std::int64_t kFirstReadableSecond = days_from_civil(0, 1, 1) * kSecondsPerDay;
constexpr std::int64_t kPastLastReadableSecond = days_from_civil(10000, 1, 1) * kSecondsPerDay;

class Rfc3339Parser {
 public:
  explicit Rfc3339Parser(std::string_view text) : text_(text) {}

  std::expected<UtcTime, std::string> run() {
    unsigned year, month, day, hour, minute, second;
    std::uint32_t nanos = 0;
    if (!digits(4, year) || !literal('-') || !digits(2, month)) return error();
    if (month < 1 || month > 12) return out_of_range();
    if (!literal('-') || !digits(2, day)) return error();
    // Only a coarse bound: the month's length is checked after the whole text has been read, so
    // bad syntax further on is reported ahead of a 30 February.
    if (day < 1 || day > 31) return out_of_range();
    if (at_end()) return premature();
    const char separator = text_[pos_];
    if (separator != 'T' && separator != 't' && separator != ' ') return invalid();
    ++pos_;
    if (!digits(2, hour)) return error();
    if (hour > 23) return out_of_range();
    if (!literal(':') || !digits(2, minute)) return error();
    if (minute > 59) return out_of_range();
    if (!literal(':') || !digits(2, second)) return error();
    // Second 60 is refused, so a leap second cannot be read.
    if (second > 59) return out_of_range();
    if (!at_end() && text_[pos_] == '.') {
      ++pos_;
      if (at_end()) return premature();
      if (!is_digit(text_[pos_])) return invalid();
      // Each digit weighs a tenth of the one before: .25 gives 200000000 + 50000000. After nine
      // digits the scale is 0.
      std::uint32_t scale = 100000000;
      for (; !at_end() && is_digit(text_[pos_]); ++pos_) {
        // Digits past the ninth are below a nanosecond and dropped.
        nanos += static_cast<std::uint32_t>(text_[pos_] - '0') * scale;
        scale /= 10;
      }
    }
    std::int64_t offset_seconds = 0;
    if (at_end()) return premature();
    const char zone = text_[pos_];
    if (zone == 'Z' || zone == 'z') {
      ++pos_;
    } else if (zone == 'U' || zone == 'u') {
      ++pos_;
      if (!letter('T') || !letter('C')) return error();
    } else if (zone == '+' || zone == '-') {
      ++pos_;
      unsigned offset_hours, offset_minutes;
      if (!digits(2, offset_hours)) return error();
      if (offset_hours > 23) return out_of_range();
      if (!literal(':') || !digits(2, offset_minutes)) return error();
      if (offset_minutes > 59) return out_of_range();
      // Positive offsets are ahead of UTC: 12:00+02:00 gives 7200, taken off below to leave 10:00
      // UTC.
      offset_seconds = (zone == '-' ? -1 : 1) * static_cast<std::int64_t>(offset_hours * 3600 + offset_minutes * 60);
    } else {
      return invalid();
    }
    if (!at_end()) return std::unexpected(std::string("trailing input"));
    if (day > days_in_month(year, month)) {
      return std::unexpected(std::string("no possible date and time matching input"));
    }
    const std::int64_t local = days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    const std::int64_t utc = local - offset_seconds;
    // An offset can carry a time at either end of the four-digit years past them; such a time could not be
    // written in the form this reader takes back, so it is refused here rather than kept.
    if (utc < kFirstReadableSecond || utc >= kPastLastReadableSecond) return out_of_range();
    return UtcTime{utc, nanos};
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  bool at_end() const { return pos_ == text_.size(); }

  // The failure of the last step: the text ended or held a wrong byte.
  std::unexpected<std::string> error() const { return at_end() ? premature() : invalid(); }
  static std::unexpected<std::string> premature() { return std::unexpected(std::string("premature end of input")); }
  static std::unexpected<std::string> invalid() {
    return std::unexpected(std::string("input contains invalid characters"));
  }
  static std::unexpected<std::string> out_of_range() { return std::unexpected(std::string("input is out of range")); }

  bool digits(int count, unsigned& out) {
    out = 0;
    for (int k = 0; k < count; ++k) {
      if (at_end() || !is_digit(text_[pos_])) return false;
      out = out * 10 + static_cast<unsigned>(text_[pos_++] - '0');
    }
    return true;
  }

  bool literal(char c) {
    if (at_end() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool letter(char upper) {
    if (at_end() || (text_[pos_] != upper && text_[pos_] != upper - 'A' + 'a')) return false;
    ++pos_;
    return true;
  }

  std::string_view text_;
  // Steps advance this only past what they accept, so error() can tell from it whether the text
  // ran out or held a wrong byte.
  std::size_t pos_ = 0;
};

// The width is a minimum: 7 at width 2 gives 07, while a longer value is written whole. Digits
// come out lowest first, hence the buffer, whose 20 places hold the largest 64-bit value.
void append_digits(std::string& out, std::uint64_t value, int width) {
  char buf[20];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int k = n; k < width; ++k) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

UtcTime UtcTime::now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  std::int64_t seconds = ns / 1000000000;
  std::int64_t rest = ns % 1000000000;
  // Before 1970 the remainder is negative: -1 ns becomes second -1 and 999999999 ns, keeping
  // nanoseconds in range.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  return UtcTime{seconds, static_cast<std::uint32_t>(rest)};
}

std::expected<UtcTime, std::string> UtcTime::parse(std::string_view text) { return Rfc3339Parser(text).run(); }

void UtcTime::append_to(std::string& out) const {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t of_day = seconds % kSecondsPerDay;
  // Second -1 becomes day -1 and 86399, written as 1969-12-31T23:59:59Z.
  if (of_day < 0) {
    of_day += kSecondsPerDay;
    --days;
  }
  const Civil date = civil_from_days(days);
  if (date.year >= 0 && date.year <= 9999) {
    append_digits(out, static_cast<std::uint64_t>(date.year), 4);
  } else {
    out.push_back(date.year < 0 ? '-' : '+');
    append_digits(out, date.year < 0 ? 0 - static_cast<std::uint64_t>(date.year) : static_cast<std::uint64_t>(date.year), 4);
  }
  out.push_back('-');
  append_digits(out, date.month, 2);
  out.push_back('-');
  append_digits(out, date.day, 2);
  out.push_back('T');
  append_digits(out, static_cast<std::uint64_t>(of_day / 3600), 2);
  out.push_back(':');
  append_digits(out, static_cast<std::uint64_t>(of_day / 60 % 60), 2);
  out.push_back(':');
  append_digits(out, static_cast<std::uint64_t>(of_day % 60), 2);
  if (nanoseconds != 0) {
    out.push_back('.');
    // The padding keeps leading zeros, so 5000000 is written as .005.
    if (nanoseconds % 1000000 == 0) {
      append_digits(out, nanoseconds / 1000000, 3);
    } else if (nanoseconds % 1000 == 0) {
      append_digits(out, nanoseconds / 1000, 6);
    } else {
      append_digits(out, nanoseconds, 9);
    }
  }
  out.push_back('Z');
}

std::string UtcTime::to_string() const {
  std::string out;
  // The longest form with a four-digit year: 19 characters up to the seconds, a dot, nine digits
  // and Z.
  out.reserve(30);
  append_to(out);
  return out;
}

}  // namespace quorix
