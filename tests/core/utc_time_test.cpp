/*
 * Checks that times are read from text with any offset, held as UTC seconds plus nanoseconds, and
 * written back in one fixed form. Tables cover the accepted spellings, the fraction digits and the
 * reason given for each refusal. A long random run then looks for times that do not survive being
 * written and read again, mainly near the ends of the four-digit years.
 */
#include "model/utc_time.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorix {
namespace {

struct Case {
  std::string text;
  std::string expected;  // the time written back, or the reason it is refused
};

// Gives either the rewritten time or the reason for refusal as one text, so both kinds of table
// can share it.
std::string outcome(const std::string& text) {
  auto time = UtcTime::parse(text);
  return time ? time->to_string() : time.error();
}

TEST(UtcTime, ReadsAnyOffsetAndWritesUtc) {
  // The offset is subtracted to reach UTC: 23:30 at -01:45 becomes 01:15 on the next day, and
  // midnight on 29 February at +00:30 falls back to 23:30 on the 28th. The year limits apply to
  // the UTC result, so 01:00 at +01:00 on the first day of year 0 is just inside. A tenth fraction
  // digit is accepted but not kept.
  const Case cases[] = {
      {"2024-01-02T03:04:05Z", "2024-01-02T03:04:05Z"},
      {"2024-01-02T03:04:05+02:00", "2024-01-02T01:04:05Z"},
      {"2024-01-02 03:04:05z", "2024-01-02T03:04:05Z"},
      {"2024-01-02t03:04:05UtC", "2024-01-02T03:04:05Z"},
      {"2024-01-01T23:30:00-01:45", "2024-01-02T01:15:00Z"},
      {"2024-02-29T00:00:00+00:30", "2024-02-28T23:30:00Z"},
      {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500Z"},
      {"0000-01-01T01:00:00+01:00", "0000-01-01T00:00:00Z"},
      {"9999-12-31T22:59:59.999999999-01:00", "9999-12-31T23:59:59.999999999Z"},
      {"2026-02-14T10:20:30.1234567891Z", "2026-02-14T10:20:30.123456789Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(UtcTime, WritesTheFewestFractionDigitsThatHoldTheNanoseconds) {
  const std::int64_t base = 1771064430;  // 2026-02-14T10:20:30Z
  struct Written {
    std::uint32_t nanoseconds;
    const char* text;
  };
  // Fractions are written with 0, 3, 6 or 9 digits. That is why 123456700 keeps its two final
  // zeros: seven digits would do, but the next group size is nine.
  const Written cases[] = {
      {0, "2026-02-14T10:20:30Z"},
      {250000000, "2026-02-14T10:20:30.250Z"},
      {15000, "2026-02-14T10:20:30.000015Z"},
      {123456700, "2026-02-14T10:20:30.123456700Z"},
      {1, "2026-02-14T10:20:30.000000001Z"},
  };
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  for (const Written& c : cases) EXPECT_EQ((UtcTime{base, c.nanoseconds}.to_string()), c.text);
}

TEST(UtcTime, NamesTheReasonATextIsRefused) {
  // Text that stops too early, a wrong character and leftover text each have their own reason. A
  // field outside its own range, such as day 32 or second 60, differs from a date whose fields are
  // fine but which does not exist, such as 29 February 2023. An offset needs its colon and
  // minutes. In the last row, 00:01 at -23:59 lands exactly on the first instant of year 10000.
  const Case cases[] = {
      {"", "premature end of input"},
      {"2024-01-02", "premature end of input"},
      {"2024-01-02T03:04", "premature end of input"},
      {"2024-01-02T03:04:05", "premature end of input"},
      {"2024-01-02T03:04:05.", "premature end of input"},
      {"2024-01-02T03:04:05+02", "premature end of input"},
      {"2024/01/02T03:04:05Z", "input contains invalid characters"},
      {"2024-01-02X03:04:05Z", "input contains invalid characters"},
      {"2024-01-02T03:04:05.Z", "input contains invalid characters"},
      {"2024-01-02T03:04:05+0200", "input contains invalid characters"},
      {"2024-01-02T03:04:05UTX", "input contains invalid characters"},
      {"24-01-02T03:04:05Z", "input contains invalid characters"},
      {"2024-01-02T03:04:05Zx", "trailing input"},
      {"2024-01-02T03:04:05+02:00 ", "trailing input"},
      {"2024-13-02T03:04:05Z", "input is out of range"},
      {"2024-00-02T03:04:05Z", "input is out of range"},
      {"2024-01-32T03:04:05Z", "input is out of range"},
      {"2024-01-02T24:04:05Z", "input is out of range"},
      {"2024-01-02T03:60:05Z", "input is out of range"},
      {"2024-01-02T03:04:60Z", "input is out of range"},
      {"2024-01-02T03:04:05+24:00", "input is out of range"},
      {"2023-02-29T03:04:05Z", "no possible date and time matching input"},
      {"2024-04-31T03:04:05Z", "no possible date and time matching input"},
      // An offset that carries the time out of the four-digit years.
      {"0000-01-01T00:00:00+00:01", "input is out of range"},
      {"0000-01-01T00:59:59.999+01:00", "input is out of range"},
      {"9999-12-31T23:59:59-01:00", "input is out of range"},
      {"9999-12-31T00:01:00-23:59", "input is out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

// Whatever the reader accepts, the writer writes in a form the reader takes back as the same instant; and the
// reader accepts a time exactly when its UTC year has four digits.
TEST(UtcTime, EveryAcceptedTimeReadsBackAsTheSameInstant) {
  const std::int64_t first = -62167219200;   // 0000-01-01T00:00:00Z
  // The first second that is no longer allowed, so the range is checked as first <= seconds <
  // past_last.
  const std::int64_t past_last = 253402300800;  // 10000-01-01T00:00:00Z
  // The fixed seed repeats the same sequence, so a failure can be reproduced with the same
  // standard library.
  std::mt19937_64 random(20261217);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  for (int i = 0; i < 200000; ++i) {
    // Mostly the first and last days, where an offset can carry the time across the edge.
    const int band = pick(0, 3);
    // Bands 0 and 1 stay within two days of either edge, and the other two cover all years. Days
    // stop at 28 there, so the date exists in every month and no case can fail for an impossible
    // date.
    const int year = band == 0 ? 0 : band == 1 ? 9999 : pick(0, 9999);
    const int month = band == 0 ? 1 : band == 1 ? 12 : pick(1, 12);
    const int day = band == 0 ? pick(1, 2) : band == 1 ? pick(30, 31) : pick(1, 28);
    std::string text = std::string(4 - std::to_string(year).size(), '0') + std::to_string(year) + "-" + two(month) +
                       "-" + two(day) + "T" + two(pick(0, 23)) + ":" + two(pick(0, 59)) + ":" + two(pick(0, 59));
    // With no digits the dot is left out as well, because a dot without a digit is refused. Up to
    // 12 digits go past the nine that a time can hold.
    if (const int digits = pick(0, 12); digits > 0) {
      text += ".";
      for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + pick(0, 9));
    }
    const int zone = pick(0, 2);
    if (zone == 0) {
      text += "Z";
    } else {
      text += (zone == 1 ? "+" : "-") + two(pick(0, 23)) + ":" + two(pick(0, 59));
    }
    const auto read = UtcTime::parse(text);
    // The text is well formed and its date exists, so an offset that carries it past the edge is
    // the one acceptable reason for refusal.
    if (!read) {
      EXPECT_EQ(read.error(), "input is out of range") << text;
      continue;
    }
    EXPECT_GE(read->seconds, first) << text;
    EXPECT_LT(read->seconds, past_last) << text;
    const std::string written = read->to_string();
    const auto again = UtcTime::parse(written);
    ASSERT_TRUE(again.has_value()) << text << " written as " << written << ": " << again.error();
    EXPECT_EQ(*again, *read) << text << " written as " << written;
  }
}

TEST(UtcTime, NowRoundTripsThroughItsText) {
  const UtcTime now = UtcTime::now();
  EXPECT_GT(now.seconds, 1700000000);
  // Holds only if parsing succeeds and the text kept every nanosecond of the clock reading.
  EXPECT_EQ(UtcTime::parse(now.to_string()), now);
}

}  // namespace
}  // namespace quorix
