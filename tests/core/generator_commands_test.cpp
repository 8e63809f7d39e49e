#include "commands/vault/generator_commands.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "commands/vault/password_generator.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

class GeneratePasswordTest : public testing::VaultCommandTest {
 protected:
  // The password the command answers for `request`; the alphabet holds no character JSON escapes.
  std::string generate(const std::string& request) {
    const Answer a = run("generate_password", "{\"request\":" + request + "}");
    EXPECT_TRUE(a.ok) << a.json;
    EXPECT_GE(a.json.size(), 2u);
    return a.json.substr(1, a.json.size() - 2);
  }

  // Every character of many long passwords for `request`.
  std::map<char, int> counts(const std::string& request, int calls) {
    std::map<char, int> seen;
    for (int i = 0; i < calls; ++i) {
      for (const char c : generate(request)) ++seen[c];
    }
    return seen;
  }
};

TEST_F(GeneratePasswordTest, LengthIsClampedToEightToOneHundredTwentyEight) {
  const struct {
    const char* request;
    std::size_t length;
  } cases[] = {
      {"{}", 20},
      {"{\"length\":null}", 20},
      {"{\"length\":0}", 8},
      {"{\"length\":1}", 8},
      {"{\"length\":7}", 8},
      {"{\"length\":8}", 8},
      {"{\"length\":20}", 20},
      {"{\"length\":128}", 128},
      {"{\"length\":129}", 128},
      {"{\"length\":4294967295}", 128},
      {"[64,null,null]", 64},
  };
  for (const auto& c : cases) EXPECT_EQ(generate(c.request).size(), c.length) << c.request;
}

TEST_F(GeneratePasswordTest, SwitchesLeaveOutOnlyWhatIsGivenAsFalse) {
  const std::string letters(kGeneratorLetters), digits(kGeneratorDigits), symbols(kGeneratorSymbols);
  const struct {
    const char* request;
    std::string alphabet;
  } cases[] = {
      {"{\"length\":128}", letters + digits + symbols},
      {"{\"length\":128,\"symbols\":null,\"numbers\":null}", letters + digits + symbols},
      {"{\"length\":128,\"numbers\":false}", letters + symbols},
      {"{\"length\":128,\"symbols\":false}", letters + digits},
      {"{\"length\":128,\"symbols\":false,\"numbers\":false}", letters},
      {"{\"length\":128,\"symbols\":true,\"numbers\":true}", letters + digits + symbols},
  };
  for (const auto& c : cases) {
    const std::set<char> allowed(c.alphabet.begin(), c.alphabet.end());
    std::set<char> seen;
    for (const auto& [ch, n] : counts(c.request, 40)) seen.insert(ch);
    // 5120 draws: every allowed character shows up (a miss has odds below 1e-20) and nothing else does.
    EXPECT_EQ(seen, allowed) << c.request;
  }
}

TEST_F(GeneratePasswordTest, EveryCharacterOfTheListIsEquallyLikely) {
  constexpr int kCalls = 250;  // 32000 characters, about 364 of each of the 88
  const auto seen = counts("{\"length\":128}", kCalls);
  ASSERT_EQ(seen.size(), 88u);
  const double expected = 128.0 * kCalls / 88;
  for (const auto& [ch, n] : seen) {
    // Seven standard deviations each way: a fair draw never fails this; one random byte reduced modulo 88 would
    // (its first 80 places would come half again as often as the last 8).
    EXPECT_NEAR(n, expected, 7 * 19.0) << "character " << ch;
  }
}

TEST_F(GeneratePasswordTest, AShortPasswordIsNotMadeToHoldEveryClass) {
  // Drawn independently from the whole list, an eight-character password holds only letters with odds
  // (52/88)^8, about 1.5%: among 2000 of them some do (none would have odds near 1e-13).
  int letters_only = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string p = generate("{\"length\":8}");
    if (p.find_first_not_of(kGeneratorLetters) == std::string::npos) ++letters_only;
  }
  EXPECT_GT(letters_only, 0);
}

TEST_F(GeneratePasswordTest, RefusesARequestThatDoesNotDecode) {
  EXPECT_EQ(answer("generate_password", "{}"),
            "{\"err\":\"invalid args `request` for command `generate_password`: command generate_password missing "
            "required key request\"}");
  EXPECT_EQ(answer("generate_password", "{\"request\":{\"length\":4294967296}}"),
            "{\"err\":\"invalid args `request` for command `generate_password`: invalid value: integer "
            "`4294967296`, expected u32\"}");
}

}  // namespace
}  // namespace quorix::commands
