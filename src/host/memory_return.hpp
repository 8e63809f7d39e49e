// The program's memory over a session: the core keeps freed memory for the next large answer (see
// commands/answer_memory.hpp), and the host returns it once calls have stopped for a moment, so the program does
// not keep the size of its largest answers, or of a vault it has locked, while it sits idle; the script engine
// collects the page's garbage when the page goes quiet (its heap is tuned in engine_environment).
#pragma once

#include <webkit2/webkit2.h>

namespace quorix::host {

// After an answer has been handed to the page and freed: when the allocator holds a megabyte or more of free
// memory, it goes back to the system once no answer has come for a moment (one pass for a burst of calls).
void return_memory_after_answer();

// The page's garbage is collected on the engine's own timers rather than only between two frames the view draws.
void collect_page_garbage_when_quiet(WebKitSettings* settings);

}  // namespace quorix::host
