// The program's memory over a session: the core keeps freed memory for the next large answer (see
// commands/answer_memory.hpp), and the host returns it once calls have stopped for a moment, so the program does
// not keep the size of its largest answers, or of a vault it has locked, while it sits idle; the script engine is
// tuned for the one page the program shows, and collects that page's garbage when the page goes quiet.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace quorix::host {

// After an answer has been handed to the page and freed: when the allocator holds a megabyte or more of free
// memory, it goes back to the system once no answer has come for a moment (one pass for a burst of calls).
void return_memory_after_answer();

// Tunes the script engine's heap for one page rather than for the machine: called before the toolkit starts, so
// this process and the web processes it starts (which inherit its environment) read it. A setting the user's
// environment already holds is kept.
void tune_script_engine_for_one_page();

// A program the host starts (a link's handler, which may be a browser on the same engine) gets the environment
// this program was given, without the engine settings made here for its own page.
void keep_script_engine_tuning_out_of(GAppLaunchContext* launch);

// The page's garbage is collected on the engine's own timers rather than only between two frames the view draws.
void collect_page_garbage_when_quiet(WebKitSettings* settings);

}  // namespace quorix::host
