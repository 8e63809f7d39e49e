/*
 * Checks the arithmetic that places items in a list: NextPosition takes the positions in use
 * through see and value gives one more than the largest, while wrapped_position adds an index to a
 * start. Both wrap around at the 32-bit limits.
 */
#include "commands/entries/item_position.hpp"

#include <cstdint>
#include <initializer_list>
#include <limits>

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::int32_t next_after(std::initializer_list<std::int32_t> positions) {
  NextPosition next;
  for (std::int32_t p : positions) next.see(p);
  return next.value();
}

// With nothing seen the answer is 0, but that 0 does not count as a seen position: -5 and -2 give
// -1.
TEST(NextPosition, IsOneMoreThanTheLargestAndWraps) {
  EXPECT_EQ(next_after({}), 0);
  EXPECT_EQ(next_after({3, -1, 7}), 8);
  EXPECT_EQ(next_after({-5, -2}), -1);
  EXPECT_EQ(next_after({-5}), -4);
  EXPECT_EQ(next_after({0, 3}), 4);
  EXPECT_EQ(next_after({kMax, 4}), kMin);
  EXPECT_EQ(next_after({kMin}), kMin + 1);
}

TEST(WrappedPosition, AddsIndexesWithoutSignedOverflow) {
  EXPECT_EQ(wrapped_position(5, 2), 7);
  EXPECT_EQ(wrapped_position(-3, 3), 0);
  EXPECT_EQ(wrapped_position(kMax, 1), kMin);
  EXPECT_EQ(wrapped_position(kMax, 0), kMax);
  EXPECT_EQ(wrapped_position(kMin, 0), kMin);
  EXPECT_EQ(wrapped_position(0, 4294967296u + 5), 5);  // indexes wrap like the sum
}

}  // namespace
}  // namespace quorix::commands
