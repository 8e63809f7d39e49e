// The application module: name, version, identifier and the webview engine's version.
#include <webkit2/webkit2.h>

#include "host/host.hpp"
#include "host/json_text.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

void name(ModuleCall& call) { call.reply.ok(json_quote(call.host.context().package.name)); }

void version(ModuleCall& call) {
  const auto& v = call.host.context().package.version;
  std::string text = v.core_text();
  for (std::size_t i = 0; i < v.pre_release.size(); ++i) text += (i ? "." : "-") + v.pre_release[i];
  call.reply.ok(json_quote(text));
}

void identifier(ModuleCall& call) { call.reply.ok(json_quote(call.host.context().config.identifier)); }

void host_version(ModuleCall& call) {
  call.reply.ok(json_quote(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                           "." + std::to_string(webkit_get_micro_version())));
}

}  // namespace

void add_app_module(ModuleTable& table) {
  // The bundle type and the application-wide listeners have no meaning for an unpackaged Linux program.
  static constexpr OperationHandler kOperations[] = {
      {"host_version", host_version},
      {"identifier", identifier},
      {"name", name},
      {"version", version},
  };
  add_operations(table, "app", kOperations);
}

}  // namespace quorix::host
