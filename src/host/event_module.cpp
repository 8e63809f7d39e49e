// The event module: the page registers listeners (the page keeps the callbacks, the host keeps the names, so
// it knows whether the page handles a close request) and emits events to every listener.
#include "host/host.hpp"
#include "host/module_call.hpp"
#include "host/page_bridge.hpp"

namespace quorix::host {
namespace {

void listen(ModuleCall& call) {
  auto event = call.args.string("event");
  auto id = call.args.number("id");
  if (!event || !id) return call.reply.error("event and id are required");
  call.host.bridge().add_listener(static_cast<long long>(*id), *event);
  call.reply.ok(std::to_string(static_cast<long long>(*id)));
}

void unlisten(ModuleCall& call) {
  auto id = call.args.number("id");
  if (!id) return call.reply.error("id is required");
  call.host.bridge().remove_listener(static_cast<long long>(*id));
  call.reply.ok("null");
}

void emit(ModuleCall& call) {
  auto event = call.args.string("event");
  if (!event) return call.reply.error("event is required");
  call.host.emit(*event, call.args.json("payload"));
  call.reply.ok("null");
}

// The target is a window or webview label (or an object with a `label`); only `main` has listeners.
void emit_to(ModuleCall& call) {
  auto event = call.args.string("event");
  if (!event) return call.reply.error("event is required");
  auto label = call.args.string("target");
  if (!label) label = call.args.object("target").string("label");
  if (!label || *label == kMainLabel) call.host.emit(*event, call.args.json("payload"));
  call.reply.ok("null");
}

}  // namespace

void add_event_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"emit", emit},
      {"emit_to", emit_to},
      {"listen", listen},
      {"unlisten", unlisten},
  };
  add_operations(table, "event", kOperations);
}

}  // namespace quorix::host
