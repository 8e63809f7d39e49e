#include "host/engine_environment.hpp"

#include <array>
#include <cstddef>

namespace quorix::host {
namespace {

struct EngineSetting {
  const char* name;
  const char* value;
};

constexpr std::array kEngineSettings{
    // The script engine decides how far its heap grows before the next collection from the machine's memory: on
    // a machine with gigabytes free it lets the heap grow so far that the garbage of the page's list answers (a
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
    // The page is drawn by the web process into shared memory the window copies, not into GPU buffers passed
    // between processes: on a machine without a GPU driver the buffers' path runs the compositor on Mesa's
    // software renderer, which once brought the web process down by itself (after a resize, a density change and
    // a Reveal). A page of forms and lists loses nothing by it, and it is how every test runs the program.
    EngineSetting{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
};

std::array<bool, kEngineSettings.size()> set_here{};

}  // namespace

void set_engine_environment() {
  for (std::size_t i = 0; i < kEngineSettings.size(); ++i) {
    if (g_getenv(kEngineSettings[i].name) != nullptr) continue;
    g_setenv(kEngineSettings[i].name, kEngineSettings[i].value, TRUE);
    set_here[i] = true;
  }
}

void keep_engine_environment_out_of(GAppLaunchContext* launch) {
  for (std::size_t i = 0; i < kEngineSettings.size(); ++i) {
    if (set_here[i]) g_app_launch_context_unsetenv(launch, kEngineSettings[i].name);
  }
}

}  // namespace quorix::host
