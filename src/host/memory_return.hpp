// Giving memory back to the system after large answers: the core keeps freed memory for the next answer (see
// commands/answer_memory.hpp), and the host returns it once such calls have stopped for a moment, so the program
// does not keep the size of its largest answers while it sits idle.
#pragma once

#include <cstddef>

namespace quorix::host {

inline constexpr std::size_t kLargeAnswerBytes = 1024 * 1024;

// After an answer of `bytes` has been handed to the page and freed: from kLargeAnswerBytes up, the free pages go
// back to the system once no large answer has come for a moment (one pass for a burst of answers).
void return_memory_after_answer(std::size_t bytes);

}  // namespace quorix::host
