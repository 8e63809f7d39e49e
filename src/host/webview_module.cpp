// The webview module: the page may list its webview, read its place and size, clear what the engine stores for
// it, and (in debug builds) toggle the developer tools.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "host/host.hpp"
#include "host/json_text.hpp"
#include "host/module_call.hpp"

namespace quorix::host {
namespace {

WebKitWebView* target_view(ModuleCall& call) {
  std::string label = call.args.string("label").value_or(std::string(kMainLabel));
  WebKitWebView* v = call.host.webview(label);
  if (!v) call.reply.error("webview not found: " + label);
  return v;
}

void get_all_webviews(ModuleCall& call) {
  call.reply.ok(call.host.webview(kMainLabel) ? "[{\"label\":\"main\",\"windowLabel\":\"main\"}]" : "[]");
}

// The webview's place in its window, or its size, in physical pixels.
void allocation(ModuleCall& call, bool want_size) {
  WebKitWebView* v = target_view(call);
  if (!v) return;
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(v), &a);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(v));
  call.reply.ok(want_size ? "{\"width\":" + json_number(a.width * scale) + ",\"height\":" + json_number(a.height * scale) + "}"
                          : "{\"x\":" + json_number(a.x * scale) + ",\"y\":" + json_number(a.y * scale) + "}");
}

void position(ModuleCall& call) { allocation(call, false); }
void size(ModuleCall& call) { allocation(call, true); }

// Everything the engine keeps for the page (its local storage, caches, cookies) is removed from memory and from
// the data folder's webview/ files, so that an erased vault leaves nothing there; the answer waits until it is
// gone.
void clear_all_browsing_data(ModuleCall& call) {
  WebKitWebView* v = target_view(call);
  if (!v) return;
  auto* reply = new ModuleReply(call.reply);
  webkit_website_data_manager_clear(
      webkit_web_view_get_website_data_manager(v), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
      [](GObject* manager, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ModuleReply> reply(static_cast<ModuleReply*>(data));
        GError* error = nullptr;
        if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error)) {
          reply->ok("null");
        } else {
          reply->error(std::string("the stored data could not be cleared: ") + (error ? error->message : "unknown error"));
          g_clear_error(&error);
        }
      },
      reply);
}

void internal_toggle_devtools(ModuleCall& call) {
  WebKitWebView* v = target_view(call);
  if (!v) return;
#ifndef NDEBUG
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(v);
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
#endif
  call.reply.ok("null");
}

}  // namespace

void add_webview_module(ModuleTable& table) {
  static constexpr OperationHandler kOperations[] = {
      {"clear_all_browsing_data", clear_all_browsing_data},
      {"get_all_webviews", get_all_webviews},
      {"internal_toggle_devtools", internal_toggle_devtools},
      {"position", position},
      {"size", size},
  };
  add_operations(table, "webview", kOperations);
}

}  // namespace quorix::host
