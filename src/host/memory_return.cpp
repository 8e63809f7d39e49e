#include "host/memory_return.hpp"

#include <glib.h>
#include <malloc.h>

#include <cstddef>

#include "commands/answer_memory.hpp"

namespace quorix::host {
namespace {

// Long enough for the calls of one screen (unlock, then the lists) to reuse the memory.
constexpr guint kQuietMs = 1500;
constexpr std::size_t kWorthReturningBytes = 1024 * 1024;

guint pending_return = 0;  // touched on the main thread only

}  // namespace

void return_memory_after_answer() {
  if (pending_return != 0) g_source_remove(pending_return);
  pending_return = 0;
  if (mallinfo2().fordblks < kWorthReturningBytes) return;
  pending_return = g_timeout_add(kQuietMs, [](gpointer) -> gboolean {
    pending_return = 0;
    commands::give_back_freed_memory();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

}  // namespace quorix::host
