// One call of a host-module operation that the grant admitted, and the table of operations this host carries
// out. An admitted operation missing from the table has no meaning on this platform.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/permission_grant.hpp"
#include "host/call_args.hpp"

namespace quorix::host {

class Host;

// Answers the page once: a JSON value, or an error text.
class ModuleReply {
 public:
  using Send = std::function<void(bool ok, std::string json)>;
  explicit ModuleReply(Send send) : send_(std::move(send)) {}
  void ok(std::string json) const { send_(true, std::move(json)); }
  void error(std::string_view text) const;

 private:
  Send send_;
};

struct ModuleCall {
  Host& host;
  std::string key;  // the operation key as the page sent it
  CallArgs args;
  std::vector<const config::OperationScope*> scopes;  // of the admitting grant entries
  ModuleReply reply;
};

using ModuleHandler = void (*)(ModuleCall& call);
using ModuleTable = std::map<std::string, ModuleHandler, std::less<>>;

// operation key -> handler
const ModuleTable& module_table();

// Each module adds its operations to the table.
void add_app_module(ModuleTable& table);
void add_clipboard_module(ModuleTable& table);
void add_dialog_module(ModuleTable& table);
void add_event_module(ModuleTable& table);
void add_log_module(ModuleTable& table);
void add_opener_module(ModuleTable& table);
void add_path_module(ModuleTable& table);
void add_shell_module(ModuleTable& table);
void add_webview_module(ModuleTable& table);
void add_window_module(ModuleTable& table);

struct OperationHandler {
  std::string_view operation;
  ModuleHandler handler;
};

// Files each handler under the operation key of `module` and its operation.
void add_operations(ModuleTable& table, std::string_view module, std::span<const OperationHandler> operations);

// "<key> is not supported on this platform"
std::string not_supported(std::string_view key);

}  // namespace quorix::host
