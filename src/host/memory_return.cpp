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

// The engine's option for collecting between frames (on by default).
constexpr const char* kCollectBetweenFrames = "OpportunisticSweepingAndGarbageCollection";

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

// Collections between frames wait for the view to draw; a window that sits still draws nothing, so the garbage of
// the page's last large answers (a list's text and the records it replaced, ~15 MiB at 10,000 logins) stayed
// until something on screen next changed. The engine's timers collect it within a second of the page going quiet.
void collect_page_garbage_when_quiet(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), kCollectBetweenFrames) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace quorix::host
