// The program's memory over a session: the core keeps freed memory for the next large answer (see
// commands/answer_memory.hpp), and the host returns it once calls have stopped for a moment, so the program does
// not keep the size of its largest answers, or of a vault it has locked, while it sits idle; the script engine's
// heap is sized for the one page the program shows.
#pragma once

#include <gio/gio.h>

namespace quorix::host {

// After an answer has been handed to the page and freed: when the allocator holds a megabyte or more of free
// memory, it goes back to the system once no answer has come for a moment (one pass for a burst of calls).
void return_memory_after_answer();

// Sizes the script engine's heap for one page rather than for the machine: called before the toolkit starts, so
// this process and the web processes it starts (which inherit its environment) read it. A setting the user's
// environment already holds is kept.
void size_script_heap_for_one_page();

// A program the host starts (a link's handler, which may be a browser on the same engine) gets the environment
// this program was given, without the heap size set here for its own page.
void keep_script_heap_size_out_of(GAppLaunchContext* launch);

}  // namespace quorix::host
