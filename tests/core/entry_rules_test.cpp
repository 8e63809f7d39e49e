/*
 * Feeds tables of inputs to the title and password checks and compares the outcome, flattened to
 * text, with the expected title, ok or error message.
 */
#include "commands/entries/entry_rules.hpp"

#include <gtest/gtest.h>

#include <string>

#include "commands/frame/item_name_rules.hpp"
#include "core/check_outcome.hpp"

namespace quorix::commands {
namespace {

using test_support::outcome;
using test_support::TextCase;

// 128 characters of two UTF-8 bytes each make 256 bytes, exactly the title limit, so a limit
// counted in characters would let the extra x through.
const std::string k128TwoByte = [] {
  std::string s;
  for (int i = 0; i < 128; ++i) s += "\u00E9";
  return s;
}();

TEST(EntryRules, TitleIsTrimmedAndBoundedInBytes) {
  const TextCase cases[] = {
      {"  Mail \t", "Mail"},
      {" \t\r\n ", "error: Serialization error: Title cannot be empty"},
      {"\u3000\u00A0", "error: Serialization error: Title cannot be empty"},
      {"", "error: Serialization error: Title cannot be empty"},
      {"  " + k128TwoByte + "\u3000", k128TwoByte},
      {k128TwoByte + "x", "error: Serialization error: Title too long"},
      {std::string(256, 'a'), std::string(256, 'a')},
      {std::string(257, 'a'), "error: Serialization error: Title too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(checked_entry_title(c.input)), c.expected) << c.input;
}

TEST(EntryRules, PasswordLimitCountsBytesAsSent) {
  // Nothing is trimmed before counting: 1 + 510 + 1 = 512 bytes pass, and one more space makes 513
  // and fails, though the text without its spaces would fit.
  const TextCase cases[] = {
      {"", "ok"},
      {std::string(512, 'p'), "ok"},
      {std::string(513, 'p'), "error: Serialization error: Password too long"},
      {" " + std::string(510, 'p') + " ", "ok"},
      {"  " + std::string(510, 'p') + " ", "error: Serialization error: Password too long"},
      {k128TwoByte + k128TwoByte, "ok"},
      {k128TwoByte + k128TwoByte + "x", "error: Serialization error: Password too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(check_entry_password(c.input)), c.expected) << c.input.size();
}

}  // namespace
}  // namespace quorix::commands
