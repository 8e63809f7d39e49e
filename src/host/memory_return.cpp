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

// The engine decides how far its heap grows before the next collection from the machine's memory: on a machine
// with gigabytes free it lets the heap grow so far that the garbage of the page's list answers (a ~5 MB text and
// 10,000 records each at 10,000 logins) piled up, ~150 MiB after 50 lists in the web process. Judged against half
// a gigabyte it collects them as it goes; a vault's page needs far less than that.
constexpr const char* kScriptHeapRamBytes = "536870912";
constexpr const char* kScriptHeapRamSetting = "JSC_forceRAMSize";

guint pending_return = 0;  // touched on the main thread only
bool script_heap_sized_here = false;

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

void size_script_heap_for_one_page() {
  if (g_getenv(kScriptHeapRamSetting) != nullptr) return;
  g_setenv(kScriptHeapRamSetting, kScriptHeapRamBytes, TRUE);
  script_heap_sized_here = true;
}

void keep_script_heap_size_out_of(GAppLaunchContext* launch) {
  if (script_heap_sized_here) g_app_launch_context_unsetenv(launch, kScriptHeapRamSetting);
}

}  // namespace quorix::host
