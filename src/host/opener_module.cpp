// The URL opener and the shell's open: hand an address to the system's default handler, within what the
// grant's scope (opener) or the shell's own rule admits.
#include <gio/gio.h>

#include "config/permission_authority.hpp"
#include "host/host.hpp"
#include "host/engine_environment.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

// Answers the call exactly once: an error text when the launch fails, otherwise the JSON text
// null. The handler is the system's default one for the address, so the callers must finish their
// own checks before coming here.
void launch(ModuleCall& call, const std::string& target) {
  GError* error = nullptr;
  GAppLaunchContext* launch_context = g_app_launch_context_new();
  // Has to come before the launch, since the started program takes its environment from this
  // context.
  keep_engine_environment_out_of(launch_context);
  const bool launched = g_app_info_launch_default_for_uri(target.c_str(), launch_context, &error);
  g_object_unref(launch_context);
  if (!launched) {
    // The text is copied out of the error before the error is freed.
    std::string message = "Failed to open " + target + ": " + (error ? error->message : "no handler");
    if (error) g_error_free(error);
    return call.reply.error(message);
  }
  call.reply.ok("null");
}

void open_url(ModuleCall& call) {
  auto url = call.args.string("url");
  if (!url) return call.reply.error("url is required");
  auto with = call.args.string("with");
  // The check sees the address as the page wrote it; only the launch gets the lower-case scheme.
  if (auto allowed = config::check_open_url(*url, with, call.scopes); !allowed) return call.reply.error(allowed.error());
  launch(call, config::with_lower_case_scheme(*url));
}

void shell_open(ModuleCall& call) {
  auto path = call.args.string("path");
  if (!path) return call.reply.error("path is required");
  // Refused rather than ignored, because launch can only use the default handler.
  if (call.args.has("with")) return call.reply.error("opening with a chosen program is " + not_supported(call.key));
  if (!config::shell_open_allows(*path)) return call.reply.error("Not allowed to open " + *path);
  launch(call, *path);
}

}  // namespace

void add_opener_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {{"open_url", open_url}};
  add_operations(table, "opener", kOperations);
}

void add_shell_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {{"open", shell_open}};
  add_operations(table, "shell", kOperations);
}

}  // namespace quorix::host
