#include "host/page_bridge.hpp"

#include <sys/random.h>

#include <cstdio>

#include "config/permission_authority.hpp"
#include "crypto/secure_buffer.hpp"
#include "host/app_scheme.hpp"
#include "host/call_args.hpp"
#include "host/embedded_assets.hpp"
#include "host/host.hpp"
#include "host/json_text.hpp"
#include "host/memory_return.hpp"
#include "host/module_call.hpp"
#include "host/page_call.hpp"
#include "host/primary_selection.hpp"
#include "json/json_reader.hpp"

namespace quorix::host {
namespace {

std::string random_token() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

void replace_once(std::string& text, std::string_view placeholder, std::string_view with) {
  if (auto pos = text.find(placeholder); pos != std::string::npos) text.replace(pos, placeholder.size(), with);
}

// A failure's answer is its text as a JSON string.
std::string error_text(const std::string& json) {
  auto value = json::parse(json);
  const std::string* text = value ? value->if_string() : nullptr;
  return text ? *text : json;
}

// One pending answer. The reply and the script context belong to the main thread: they are only touched there.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  // A success hands the answer's JSON text over as it is (a list answer runs to megabytes: no envelope is built
  // around it); a failure rejects the page's promise with the error's text.
  void answer(bool ok, const std::string& json) const {
    if (!ok) {
      webkit_script_message_reply_return_error_message(reply, error_text(json).c_str());
      return;
    }
    JSCValue* value = jsc_value_new_string(context, json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

struct Delivery {
  std::unique_ptr<PendingReply> pending;
  commands::Answer answer;
};

// Command answers arrive on worker threads; they are handed to the main loop before touching the reply, and
// the reply is released there too.
void deliver_on_main(PendingReply* pending, commands::Answer answer) {
  auto* d = new Delivery{std::unique_ptr<PendingReply>(pending), std::move(answer)};
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        auto* delivery = static_cast<Delivery*>(p);
        delivery->pending->answer(delivery->answer.ok, delivery->answer.json);
        crypto::wipe(delivery->answer.json);
        return G_SOURCE_REMOVE;
      },
      d, [](gpointer p) {
        delete static_cast<Delivery*>(p);
        return_memory_after_answer();
      });
}

}  // namespace

PageBridge::PageBridge(Host& host) : host_(host), token_(random_token()) {}

std::string PageBridge::page_script(bool link_opener) const {
  std::string script = host_resource_text("bridge.js").value_or("");
  replace_once(script, "/*TOKEN*/", token_);
  replace_once(script, "/*LINK_OPENER*/", link_opener ? "true" : "false");
  return script;
}

void PageBridge::attach(WebKitUserContentManager* manager) {
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, std::string(kBridgeHandlerName).c_str(),
                                                                         nullptr);
}

bool PageBridge::has_listener(std::string_view event) const {
  for (const auto& [id, name] : listeners_) {
    if (name == event) return true;
  }
  return false;
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self) {
  static_cast<PageBridge*>(self)->handle(value, reply);
  return TRUE;
}

void PageBridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  auto refuse = [&](std::string_view text) { pending->answer(false, json_quote(text)); };

  std::optional<PageCall> call;
  if (jsc_value_is_string(value)) {
    std::string text = take_engine_text(jsc_value_to_string(value));
    call = read_page_call(text);
    crypto::wipe(text);  // the call's arguments, passwords among them
  }
  if (!call) return refuse("malformed call");
  // Whatever way the call ends, its arguments do not stay behind in this process's memory.
  struct WipeArgs {
    std::string& args;
    ~WipeArgs() { crypto::wipe(args); }
  } wipe_args{call->args_json};
  const std::string& cmd = call->cmd;

  // Only the injected script of the top frame knows the token; the page must be one of ours, in `main`.
  WebKitWebView* view = host_.webview(kMainLabel);
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  const bool local = uri && is_app_url(uri);
  if (call->token != token_ || !local) return refuse(config::not_allowed_by_acl(cmd));

  const auto& authority = host_.context().authority;
  if (authority.binds(cmd)) {
    config::CallSite site{kMainLabel, kMainLabel, local, uri ? uri : ""};
    auto entries = authority.lookup(cmd, site);
    if (!entries) return refuse(config::not_allowed_by_acl(cmd));
    const auto& table = module_table();
    auto handler = table.find(cmd);
    if (handler == table.end()) return refuse(not_supported(cmd));
    ModuleCall module_call{host_, cmd, CallArgs(call->args_json), authority.scopes_of(*entries),
                           ModuleReply([pending](bool ok, std::string json) { pending->answer(ok, json); })};
    handler->second(module_call);
    return;
  }

  if (!commands::Dispatcher::knows(cmd)) return refuse("Command " + cmd + " not found");
  if (closes_the_vault(cmd)) host_.vault_closing(cmd);
  // The dispatcher answers exactly once, possibly on a worker thread: the answer owns its own reference.
  auto* owned = new PendingReply(reply, jsc_value_get_context(value));
  host_.dispatcher().dispatch(cmd, std::exchange(call->args_json, std::string()),
                              [owned](commands::Answer answer) { deliver_on_main(owned, std::move(answer)); });
}

}  // namespace quorix::host
