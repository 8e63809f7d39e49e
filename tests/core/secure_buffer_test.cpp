/*
 * Checks the containers that hold secrets in memory: wiping must reach bytes beyond the current
 * length, moving must leave nothing behind in the source, and equality must depend on contents and
 * length. The buffer tests look at the raw allocation as well as the visible span, because a
 * shorter value can leave parts of an older one behind it.
 */
#include "crypto/secure_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

// An empty span also counts as all zero, so a caller should first make sure there are bytes to
// look at.
bool all_zero(std::span<const std::uint8_t> b) {
  return std::all_of(b.begin(), b.end(), [](std::uint8_t x) { return x == 0; });
}

TEST(SecretBytes, WipeZeroesTheWholeAllocationAndKeepsIt) {
  SecretBytes secret;
  secret.assign(test::bytes("a rather long earlier password"));
  secret.assign(test::bytes("short"));  // the longer old bytes still sit beyond the length
  // Taken before the wipe, so that the later comparison can show the same block was cleared in
  // place and not swapped for a fresh one.
  const auto* allocation = secret.allocation().data();
  // The first password has 30 bytes; the capacity must not have shrunk when the 5-byte one
  // replaced it.
  ASSERT_GE(secret.capacity(), 30u);

  secret.wipe();

  EXPECT_EQ(secret.size(), 0u);
  EXPECT_EQ(secret.allocation().data(), allocation);
  EXPECT_TRUE(all_zero(secret.allocation()));
}

TEST(SecretBytes, AssignAndAppendKeepTheBytes) {
  SecretBytes secret(test::bytes("abc"));
  secret.append(test::bytes("defghijklmnopqrstuvwxyz"));
  EXPECT_EQ(test::text(secret.span()), "abcdefghijklmnopqrstuvwxyz");
  secret.assign(test::bytes(""));
  EXPECT_TRUE(secret.empty());
}

TEST(SecretBytes, MovedFromBufferIsEmpty) {
  SecretBytes a(test::bytes("secret"));
  SecretBytes b(std::move(a));
  EXPECT_EQ(a.size(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(test::text(b.span()), "secret");
}

TEST(SecretBytes, EqualityComparesContents) {
  EXPECT_EQ(SecretBytes(test::bytes("pw")), SecretBytes(test::bytes("pw")));
  // A different case and a trailing space each make two secrets unequal; nothing is normalised.
  EXPECT_FALSE(SecretBytes(test::bytes("pw")) == SecretBytes(test::bytes("pW")));
  EXPECT_FALSE(SecretBytes(test::bytes("pw")) == SecretBytes(test::bytes("pw ")));
  EXPECT_TRUE(SecretBytes().equals({}));
  EXPECT_TRUE(SecretBytes(test::bytes("pw")).equals(test::bytes("pw")));
  EXPECT_FALSE(SecretBytes(test::bytes("pw")).equals(test::bytes("p")));
}

// The four bytes sit inside the array object, so a move has to copy them and then clear the
// source.
TEST(SecretArray, MoveWipesTheSource) {
  std::array<std::uint8_t, 4> raw{1, 2, 3, 4};
  SecretArray<4> a{std::span<const std::uint8_t, 4>(raw)};
  SecretArray<4> b(std::move(a));
  EXPECT_TRUE(all_zero(a.span()));  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(b.span()[3], 4);
}

TEST(WipeString, ClearsTheWholeCapacity) {
  std::string json(200, 'x');
  json.resize(10);
  wipe(json);
  EXPECT_TRUE(json.empty());
  json.resize(json.capacity());
  EXPECT_TRUE(std::all_of(json.begin(), json.end(), [](char c) { return c == 0; }));
}

}  // namespace
}  // namespace quorix::crypto
