/*
 * Backup codes are trimmed and blank ones dropped by normalise_backup_codes; checked_backup_codes
 * does the same and then refuses a list that is empty, too long or holds an overlong code. The
 * helper outcome folds that result into one string, so one table can hold accepted and refused
 * lists side by side.
 */
#include "commands/backup_codes/backup_code_rules.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

std::string outcome(const std::vector<std::string>& requested) {
  auto codes = checked_backup_codes(requested);
  return codes ? "accepted" : codes.error().to_string();
}

TEST(BackupCodeRules, TrimsDropsBlanksAndKeepsOrderAndDuplicates) {
  // The last entry starts with the UTF-8 bytes of U+3000, so trimming has to know Unicode white
  // space and not just ASCII blanks.
  const std::vector<std::string> requested = {"  abc-123 ", "", " \t ", "xyz", "abc-123", "\xE3\x80\x80q"};
  const std::vector<std::string> expected = {"abc-123", "xyz", "abc-123", "q"};
  EXPECT_EQ(normalise_backup_codes(requested), expected);
  EXPECT_EQ(checked_backup_codes(requested).value(), expected);
}

TEST(BackupCodeRules, ChecksCountThenLength) {
  std::vector<std::string> twenty_and_blanks(20, "code");
  // The list now has 25 entries, yet it passes: the limit of 20 applies to what is left once the
  // blanks are gone.
  twenty_and_blanks.insert(twenty_and_blanks.end(), 5, "  ");
  std::vector<std::string> twenty_one(21, "code");
  std::vector<std::string> twenty_one_with_long = twenty_one;
  twenty_one_with_long[3] = std::string(65, 'x');

  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "Serialization error: At least one backup code is required"},
      {{" ", "\t", ""}, "Serialization error: At least one backup code is required"},
      {twenty_and_blanks, "accepted"},
      {twenty_one, "Serialization error: Too many backup codes (max 20)"},
      {twenty_one_with_long, "Serialization error: Too many backup codes (max 20)"},
      {{" " + std::string(64, 'x') + " "}, "accepted"},
      {{std::string(65, 'x')}, "Serialization error: A backup code is too long"},
      {{[] {
         // Length is measured in bytes, so 22 characters can break a limit of 64.
         std::string s;
         for (int i = 0; i < 22; ++i) s += "\xE2\x82\xAC";  // 22 characters, 66 bytes
         return s;
       }()},
       "Serialization error: A backup code is too long"},
  };
  for (const auto& [requested, text] : cases) EXPECT_EQ(outcome(requested), text) << requested.size();
}

}  // namespace
}  // namespace quorix::commands
