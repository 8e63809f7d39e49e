// The memory large answers pass through. A list or an export of a big vault is a buffer of tens of megabytes,
// written once per call. Mapped afresh each time (the allocator's default for buffers that large), each of its
// pages costs a fault and a zeroing by the system, which at 100,000 logins costs more than writing the text.
// Kept in the allocator's one heap instead, the next answer reuses the pages; the program gives them back once
// the calls have stopped.
#pragma once

namespace quorix::commands {

// Once, at the start of the process, before any other thread runs: large buffers come from the heap and stay
// there when freed, in one heap for every thread (an answer is written on a worker and freed on another thread).
void keep_freed_memory_for_reuse();

// Gives every free page of the heap back to the system.
void give_back_freed_memory();

}  // namespace quorix::commands
