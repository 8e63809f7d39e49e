/*
 * Checks the rules for folder names and order as plain functions, with no vault or command driver.
 * One trims and bounds a name, one decides whether two names clash, and one orders two folders by
 * position and then name. The cases sit at the edges, where bytes and characters or upper and
 * lower case part ways.
 */
#include "commands/entries/folder_rules.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/check_outcome.hpp"

namespace quorix::commands {
namespace {

using test_support::outcome;
using test_support::TextCase;

TEST(FolderRules, NameIsTrimmedAndBoundedInBytes) {
  std::string three_byte_22;
  // 22 characters of 3 bytes are 66 bytes, over the limit of 64.
  for (int i = 0; i < 22; ++i) three_byte_22 += "\u20AC";
  const TextCase cases[] = {
      {"  Work  ", "Work"},
      {" \t ", "error: Serialization error: Folder name cannot be empty"},
      {std::string(64, 'f'), std::string(64, 'f')},
      {std::string(65, 'f'), "error: Serialization error: Folder name too long"},
      {three_byte_22, "error: Serialization error: Folder name too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(checked_folder_name(c.input)), c.expected) << c.input;
}

TEST(FolderRules, NamesAreTheSameUpToAsciiCase) {
  EXPECT_TRUE(same_folder_name("Work", "WORK"));
  EXPECT_TRUE(same_folder_name("work", "Work"));
  EXPECT_TRUE(same_folder_name("", ""));
  EXPECT_FALSE(same_folder_name("Work", "Work2"));
  EXPECT_FALSE(same_folder_name("Work2", "Work"));
  EXPECT_FALSE(same_folder_name("\u00C4rger", "\u00E4rger"));  // only A to Z fold
  EXPECT_FALSE(same_folder_name("a[", "A{"));                  // '[' + 0x20 is '{', but '[' is no letter
  // The bytes outside ASCII are identical here and only Z differs in case, so a name may mix both
  // kinds.
  EXPECT_TRUE(same_folder_name("\u00C4Z", "\u00C4z"));
}

TEST(FolderRules, OrderIsPositionThenNameBytes) {
  EXPECT_TRUE(folder_order_less(-1, "z", 0, "a"));
  EXPECT_TRUE(folder_order_less(0, "Z", 0, "a"));  // upper case first
  EXPECT_TRUE(folder_order_less(0, "ab", 0, "abc"));
  EXPECT_TRUE(folder_order_less(0, "z", 0, "\u00E9"));  // bytes compare unsigned
  // Equal folders are not less than each other, as a sort needs from a strict order.
  EXPECT_FALSE(folder_order_less(0, "a", 0, "a"));
  EXPECT_FALSE(folder_order_less(3, "a", 2, "b"));
}

}  // namespace
}  // namespace quorix::commands
