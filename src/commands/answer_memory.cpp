/*
 * Tunes glibc malloc to keep freed buffers in one heap, and trims that heap on request.
 */
#include "commands/answer_memory.hpp"

#include <malloc.h>

#include <limits>

namespace quorix::commands {

void keep_freed_memory_for_reuse() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

void give_back_freed_memory() { malloc_trim(0); }

}  // namespace quorix::commands
