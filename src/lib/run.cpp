#include "lib/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "commands/answer_memory.hpp"
#include "config/application_context.hpp"
#include "config/page_protection.hpp"
#include "host/embedded_assets.hpp"
#include "host/host.hpp"
#include "host/test_control.hpp"
#include "host/tray.hpp"

namespace quorix {
namespace {

constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;
constexpr int kStartFailure = 101;

struct ContextJob {
  const config::AssetTable* assets;
  std::optional<std::expected<config::ApplicationContext, std::string>> result;
};

void* build_context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->result = config::build_app_context(*job->assets);
  } catch (const std::exception& e) {
    job->result = std::unexpected(std::string(e.what()));
  }
  return nullptr;
}

// Builds the application context on a thread of its own with an 8 MiB stack and waits for it.
std::expected<config::ApplicationContext, std::string> build_context_on_own_thread(const config::AssetTable& assets) {
  ContextJob job{&assets, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  int err = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(err));
    std::fflush(stderr);
    std::_Exit(kStartFailure);
  }
  pthread_setname_np(thread, "build-app-ctx");
  pthread_join(thread, nullptr);
  if (!job.result) return std::unexpected("no result");
  return std::move(*job.result);
}

bool has_switch(std::span<char* const> args, std::string_view name) {
  for (const char* a : args) {
    if (a && name == a) return true;
  }
  return false;
}

}  // namespace

int run(std::span<char* const> args) {
  commands::keep_freed_memory_for_reuse();
  // 1. The session holder is created empty by the command dispatcher, which the host makes with its actions.
  // 2. Page protection: every key group and the context-menu event blocked, the built-in context menu off.
  config::PageProtection protection = config::program_page_protection();

  // 3-6. The host: the tray set-up hook, the page protection, the dialog, clipboard, shell and URL-opener
  // modules (always present; the grant decides what the page reaches), the link handling of the URL opener.
  host::HostBuilder builder;
  builder.setup = host::build_tray;
  builder.page_protection = std::move(protection);
  builder.link_opener = true;
  builder.test_control = has_switch(args, host::kTestControlSwitch);

  // 7. Logging: the process-wide log writes Info and above to standard output only; it needs no set-up.

  // 8. The application context, built on its own thread.
  static const config::AssetTable assets = host::embedded_asset_table();
  auto context = build_context_on_own_thread(assets);
  if (!context) {
    std::fprintf(stderr, "error: the generated application context failed during its creation: %s\n",
                 context.error().c_str());
    return kStartFailure;
  }

  // 9-12. The host builds the application and runs the event loop until exit.
  host::Host app(std::move(*context), std::move(builder));
  return app.run();
}

}  // namespace quorix
