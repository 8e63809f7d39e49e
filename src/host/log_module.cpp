// The log module: the page writes records into the program's log, under the target "webview".
#include <array>

#include "host/module_call.hpp"
#include "trace/logger.hpp"

namespace quorix::host {
namespace {

struct NamedLevel {
  std::string_view name;
  trace::LogLevel level;
};
// Names are compared exactly, so "WARN" is unknown.
constexpr std::array<NamedLevel, 5> kLevels = {
    {{"error", trace::LogLevel::Error},
     {"warn", trace::LogLevel::Warn},
     {"info", trace::LogLevel::Info},
     {"debug", trace::LogLevel::Debug},
     {"trace", trace::LogLevel::Trace}}};

// Needs a message; the level may be left out and then counts as info, but a name not in kLevels is
// answered with an error and nothing is logged.
void write_log(ModuleCall& call) {
  auto message = call.args.string("message");
  if (!message) return call.reply.error("message is required");
  std::string name = call.args.string("level").value_or("info");
  for (const auto& l : kLevels) {
    if (l.name == name) {
      trace::log(l.level, "webview", *message);
      // The reply takes JSON text, so an empty result is the literal null.
      return call.reply.ok("null");
    }
  }
  call.reply.error("unknown log level: " + name);
}

}  // namespace

void add_log_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {{"log", write_log}};
  add_operations(table, "log", kOperations);
}

}  // namespace quorix::host
