/*
 * Gathers the handlers of the host modules into one map keyed by operation, and encodes error
 * replies.
 */
#include "host/module_call.hpp"

#include "config/host_modules.hpp"
#include "host/json_text.hpp"

namespace quorix::host {

// Quoted here because Send expects JSON; ok() passes its argument on unchanged.
void ModuleReply::error(std::string_view text) const { send_(false, json_quote(text)); }

void add_operations(ModuleTable& table, std::string_view module, std::span<const OperationHandler> operations) {
  // If a key is added twice, emplace keeps the first handler.
  for (const auto& op : operations) table.emplace(config::operation_key(module, op.operation), op.handler);
}

std::string not_supported(std::string_view key) { return std::string(key) + " is not supported on this platform"; }

const ModuleTable& module_table() {
  // Built on the first call and shared by later ones.
  static const ModuleTable table = [] {
    ModuleTable t;
    add_app_module(t);
    add_clipboard_module(t);
    add_dialog_module(t);
    add_event_module(t);
    add_log_module(t);
    add_opener_module(t);
    add_path_module(t);
    add_shell_module(t);
    add_webview_module(t);
    add_window_module(t);
    return t;
  }();
  return table;
}

}  // namespace quorix::host
