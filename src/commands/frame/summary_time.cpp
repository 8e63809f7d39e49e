/*
 * Swaps a closing Z for +00:00; text without one just gains the offset.
 */
#include "commands/frame/summary_time.hpp"

namespace quorix::commands {

std::string summary_time_text(const UtcTime& time) {
  std::string text = time.to_string();
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  text += "+00:00";
  return text;
}

}  // namespace quorix::commands
