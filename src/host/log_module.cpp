// The log module: the page writes records into the program's log, under the target "webview".
#include <array>

#include "host/host_log.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

struct NamedLevel {
  std::string_view name;
  LogLevel level;
};
constexpr std::array<NamedLevel, 5> kLevels = {
    {{"error", LogLevel::Error}, {"warn", LogLevel::Warn}, {"info", LogLevel::Info}, {"debug", LogLevel::Debug},
     {"trace", LogLevel::Trace}}};

void log(ModuleCall& call) {
  auto message = call.args.string("message");
  if (!message) return call.reply.error("message is required");
  std::string name = call.args.string("level").value_or("info");
  for (const auto& l : kLevels) {
    if (l.name == name) {
      log_record(l.level, "webview", *message);
      return call.reply.ok("null");
    }
  }
  call.reply.error("unknown log level: " + name);
}

}  // namespace

void add_log_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {{"log", log}};
  add_operations(table, "log", kOperations);
}

}  // namespace quorix::host
