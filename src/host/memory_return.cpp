#include "host/memory_return.hpp"

#include <glib.h>
#include <malloc.h>

#include <array>
#include <cstddef>

#include "commands/answer_memory.hpp"

namespace quorix::host {
namespace {

// Long enough for the calls of one screen (unlock, then the lists) to reuse the memory.
constexpr guint kQuietMs = 1500;
constexpr std::size_t kWorthReturningBytes = 1024 * 1024;

struct EngineSetting {
  const char* name;
  const char* value;
};

constexpr std::array kScriptEngineSettings{
    // The engine decides how far its heap grows before the next collection from the machine's memory: on a
    // machine with gigabytes free it lets the heap grow so far that the garbage of the page's list answers (a
    // ~5 MB text and 10,000 records each at 10,000 logins) piled up, ~150 MiB after 50 lists in the web process.
    // Judged against half a gigabyte it collects them as it goes; a vault's page needs far less than that.
    EngineSetting{"JSC_forceRAMSize", "536870912"},
    // The collector's timer for a whole collection waits a multiple of the last one's length, shorter the more
    // the heap has grown since: by default the ~10 MB a list answer leaves behind buys a wait of ~320 lengths, and
    // the last answers (the page's, and the bridge's copies of them in this process) were often still held 5 s
    // after they came (~15 MiB in the web process, ~18 MiB here). At this rate a few megabytes of garbage bring
    // the wait down to 20 lengths (~0.1 s); the engine's own cap still keeps timed collections under 5% of the
    // thread's time.
    EngineSetting{"JSC_percentCPUPerMBForFullTimer", "0.01"},
};

std::array<bool, kScriptEngineSettings.size()> set_here{};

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

void tune_script_engine_for_one_page() {
  for (std::size_t i = 0; i < kScriptEngineSettings.size(); ++i) {
    if (g_getenv(kScriptEngineSettings[i].name) != nullptr) continue;
    g_setenv(kScriptEngineSettings[i].name, kScriptEngineSettings[i].value, TRUE);
    set_here[i] = true;
  }
}

void keep_script_engine_tuning_out_of(GAppLaunchContext* launch) {
  for (std::size_t i = 0; i < kScriptEngineSettings.size(); ++i) {
    if (set_here[i]) g_app_launch_context_unsetenv(launch, kScriptEngineSettings[i].name);
  }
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
