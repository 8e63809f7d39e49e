/*
 * Checks the codes an authenticator entry produces, first against the published RFC values and
 * then against the oathtool program, which must be installed. The lower-level function takes raw
 * secret bytes and a time; the one for entries takes the base32 text with issuer and name, checks
 * them, and adds the seconds left in the 30-second step. The time is passed in as an argument, so
 * the results can be repeated. The last tests pin the exact refusal texts and which problem is
 * reported first.
 */
#include "commands/authenticator/totp_code.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "text/base32.hpp"

namespace quorix::commands {
namespace {

// The characters are the key bytes themselves, 20 of them, and not a base32 text.
const std::string kRfcSecretText = "12345678901234567890";

std::vector<std::uint8_t> rfc_secret() { return {kRfcSecretText.begin(), kRfcSecretText.end()}; }

TEST(TotpCode, MatchesTheRfcSha1VectorsCutToSixDigits) {
  // The RFC's eight-digit SHA-1 values, of which a six-digit code is the last six.
  const std::pair<std::int64_t, const char*> cases[] = {
      {59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
      {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"},
  };
  for (const auto& [t, eight] : cases) {
    auto code = totp_code_at(rfc_secret(), t);
    ASSERT_TRUE(code) << code.error().to_string();
    // Dropping the first two digits leaves the six-digit code, so 94287082 becomes 287082. The
    // last time in the table does not fit in 32 bits.
    EXPECT_EQ(*code, std::string(eight).substr(2)) << t;
  }
}

TEST(TotpCode, AStoredEntryGivesTheSameCodeAndTheSecondsLeft) {
  const std::string secret = base32_encode(rfc_secret());
  auto code = totp_code_for_entry(secret, "Example", "alice@example.com", 1111111109);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->code, "081804");  // the leading zero stays
  // 1111111109 is 29 seconds into its step, which leaves 1; one second later a new step starts
  // with 30.
  EXPECT_EQ(code->seconds_remaining, 1u);
  EXPECT_EQ(totp_code_for_entry(secret, std::nullopt, "", 1111111110)->seconds_remaining, 30u);
}

TEST(TotpCode, SecondsRemainingRunsFromThirtyDownToOne) {
  // The result is 30 minus the time modulo 30, so it is never 0: at a multiple of 30 the new step
  // has its full length.
  EXPECT_EQ(totp_seconds_remaining(0), 30u);
  EXPECT_EQ(totp_seconds_remaining(1), 29u);
  EXPECT_EQ(totp_seconds_remaining(29), 1u);
  EXPECT_EQ(totp_seconds_remaining(30), 30u);
  EXPECT_EQ(totp_seconds_remaining(1700000039), 1u);
}

std::string run_oathtool(const std::string& hex_key, std::int64_t t) {
  // Error output is merged into the result, so a missing or failing tool shows its message in the
  // failed comparison.
  const std::string command = "oathtool --totp --now @" + std::to_string(t) + " " + hex_key + " 2>&1";
  // The pointer closes the pipe on each way out of the function.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "popen failed";
  std::array<char, 128> line{};
  std::string out;
  while (fgets(line.data(), line.size(), pipe.get())) out += line.data();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(TotpCode, AgreesWithOathtoolForRandomSecretsNow) {
  // Read once and given to both sides, so a step that ends during the test cannot make the codes
  // differ.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // 16 bytes is the shortest secret accepted. 64 fills one HMAC-SHA-1 block, and 160 exceeds it,
  // so that key is hashed first.
  for (std::size_t length : {16u, 20u, 32u, 64u, 160u}) {
    std::vector<std::uint8_t> secret(length);
    randombytes_buf(secret.data(), secret.size());
    // sodium_bin2hex also writes a closing zero byte, hence the extra place, which pop_back
    // removes again.
    std::string hex(length * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), secret.data(), secret.size());
    hex.pop_back();
    auto ours = totp_code_for_entry(base32_encode(secret), std::nullopt, "n", now);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->code, run_oathtool(hex, now)) << length;
  }
}

TEST(TotpCode, RefusesWhatCannotGiveACodeWithThePageTexts) {
  // 26 base32 characters carry 130 bits, enough for 16 whole bytes or 128 bits. With 25 characters
  // there are 125 bits, so 15 bytes, which is the 120 bits in the refusal below.
  const std::string good = std::string(26, 'A');
  struct Case {
    std::string secret;
    std::optional<std::string> issuer;
    std::string name;
    std::string text;
  };
  // Padding and lower-case letters are refused as base32, while an empty secret decodes and then
  // fails for its length. In the fifth row both issuer and name have a colon, and the issuer is
  // the one reported.
  const Case cases[] = {
      {good + "=", {}, "n", "Serialization error: Invalid TOTP secret: Could not decode base32 secret."},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaa", {}, "n",
       "Serialization error: Invalid TOTP secret: Could not decode base32 secret."},
      {std::string(25, 'A'), {}, "n",
       "Serialization error: Invalid TOTP: The length of the shared secret MUST be at least 128 bits. 120 bits is "
       "not enough"},
      {"", {}, "n",
       "Serialization error: Invalid TOTP: The length of the shared secret MUST be at least 128 bits. 0 bits is "
       "not enough"},
      {good, "Ex:ample", "a:b",
       "Serialization error: Invalid TOTP: Issuer can't contain a colon. \"Ex:ample\" contains a colon"},
      {good, "Example", "a:b",
       "Serialization error: Invalid TOTP: Account Name can't contain a colon. \"a:b\" contains a colon"},
  };
  for (const auto& c : cases) {
    auto code = totp_code_for_entry(c.secret, c.issuer, c.name, 59);
    ASSERT_FALSE(code) << c.secret;
    EXPECT_EQ(code.error().to_string(), c.text);
    // Checking the fields without a time must give the same text as asking for a code.
    EXPECT_EQ(check_totp_entry_fields(c.secret, c.issuer, c.name).error().to_string(), c.text);
  }
  // An empty issuer and an empty name are both allowed.
  EXPECT_TRUE(check_totp_entry_fields(good, "", ""));
}

TEST(TotpCode, AClockBeforeTheEpochIsRefused) {
  auto code = totp_code_for_entry(std::string(26, 'A'), std::nullopt, "n", -1);
  ASSERT_FALSE(code);
  EXPECT_EQ(code.error().to_string(),
            "Serialization error: TOTP generation failed: second time provided was later than self");
}

TEST(TotpCode, SetUpChecksComeInTheirOrder) {
  // Each argument here is unacceptable, so the text shows that the number of digits is looked at
  // first. The second argument is the secret's length in bytes.
  EXPECT_EQ(totp_setup_problem(4, 1, "a:b", "c:d"),
            "Implementations MUST extract a 6-digit code at a minimum and possibly 7 and 8-digit code. 4 digits is "
            "not allowed");
  EXPECT_EQ(totp_setup_problem(9, 16, std::nullopt, ""),
            "Implementations MUST extract a 6-digit code at a minimum and possibly 7 and 8-digit code. 9 digits is "
            "not allowed");
  // No value means no problem: 7 and 8 digits pass with a 16-byte secret, whether the issuer is
  // absent or empty.
  EXPECT_FALSE(totp_setup_problem(8, 16, std::nullopt, ""));
  EXPECT_FALSE(totp_setup_problem(7, 16, "", "alice"));
}

}  // namespace
}  // namespace quorix::commands
