/*
 * Limits a note's content by its byte count and reduces a requested format to one of two words.
 */
#include "commands/notes/text_note_rules.hpp"

namespace quorix::commands {

Result<void> check_note_content(std::string_view content) {
  // Exactly 524288 bytes still pass.
  if (content.size() > kMaxNoteContentBytes) return fail(AppError::serialization("Content too large (max 512 KB)"));
  return {};
}

std::string note_format(const std::optional<std::string>& requested) {
  return requested && *requested == "markdown" ? "markdown" : "plain";
}

}  // namespace quorix::commands
