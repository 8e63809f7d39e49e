#include "model/utc_time.hpp"

#include <gtest/gtest.h>

namespace quorix {
namespace {

struct Case {
  std::string text;
  std::string expected;  // the time written back, or the reason it is refused
};

std::string outcome(const std::string& text) {
  auto time = UtcTime::parse(text);
  return time ? time->to_string() : time.error();
}

TEST(UtcTime, ReadsAnyOffsetAndWritesUtc) {
  const Case cases[] = {
      {"2024-01-02T03:04:05Z", "2024-01-02T03:04:05Z"},
      {"2024-01-02T03:04:05+02:00", "2024-01-02T01:04:05Z"},
      {"2024-01-02 03:04:05z", "2024-01-02T03:04:05Z"},
      {"2024-01-02t03:04:05UtC", "2024-01-02T03:04:05Z"},
      {"2024-01-01T23:30:00-01:45", "2024-01-02T01:15:00Z"},
      {"2024-02-29T00:00:00+00:30", "2024-02-28T23:30:00Z"},
      {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500Z"},
      {"0000-01-01T00:00:00+01:00", "-0001-12-31T23:00:00Z"},
      {"9999-12-31T23:00:00-01:00", "+10000-01-01T00:00:00Z"},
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
  const Written cases[] = {
      {0, "2026-02-14T10:20:30Z"},
      {250000000, "2026-02-14T10:20:30.250Z"},
      {15000, "2026-02-14T10:20:30.000015Z"},
      {123456700, "2026-02-14T10:20:30.123456700Z"},
      {1, "2026-02-14T10:20:30.000000001Z"},
  };
  for (const Written& c : cases) EXPECT_EQ((UtcTime{base, c.nanoseconds}.to_string()), c.text);
}

TEST(UtcTime, NamesTheReasonATextIsRefused) {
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
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(UtcTime, NowRoundTripsThroughItsText) {
  const UtcTime now = UtcTime::now();
  EXPECT_GT(now.seconds, 1700000000);
  EXPECT_EQ(UtcTime::parse(now.to_string()), now);
}

}  // namespace
}  // namespace quorix
