/*
 * Checks the two rules for text notes: the size limit on the content and the reduction of a
 * requested format to one of two stored words.
 */
#include "commands/notes/text_note_rules.hpp"

#include <gtest/gtest.h>

namespace quorix::commands {
namespace {

TEST(TextNoteRules, LimitsContentTo512KiBAsSent) {
  EXPECT_TRUE(check_note_content(""));
  // 512 * 1024 is 524288, the largest size accepted. Spaces count like other bytes, since nothing
  // is trimmed first.
  EXPECT_TRUE(check_note_content(std::string(524288, ' ')));
  auto too_large = check_note_content(std::string(524289, 'x'));
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error().to_string(), "Serialization error: Content too large (max 512 KB)");
}

TEST(TextNoteRules, OnlyTheExactWordMarkdownIsKept) {
  // A missing, unknown, differently cased or padded format is not an error; it is stored as
  // "plain".
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"markdown", "markdown"}, {"plain", "plain"},     {std::nullopt, "plain"}, {"", "plain"},
      {"Markdown", "plain"},    {" markdown", "plain"}, {"markdown ", "plain"},  {"rich", "plain"},
  };
  for (const auto& [requested, stored] : cases) EXPECT_EQ(note_format(requested), stored);
}

}  // namespace
}  // namespace quorix::commands
