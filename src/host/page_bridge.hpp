// Carries the page's calls to the host: commands go to the dispatcher, host-module operations through the
// permission grant to their module. Only the top frame of quorix://app/ in the window `main` is answered.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <string_view>

namespace quorix::host {

class Host;

inline constexpr std::string_view kBridgeHandlerName = "quorix";

class PageBridge {
 public:
  explicit PageBridge(Host& host);

  // The script injected into the top frame at document start.
  std::string page_script(bool link_opener) const;
  // Registers the message handler on the webview's content manager.
  void attach(WebKitUserContentManager* manager);

  // Listener bookkeeping for the event module; a new page starts with none.
  void add_listener(long long id, std::string event) { listeners_[id] = std::move(event); }
  void remove_listener(long long id) { listeners_.erase(id); }
  void clear_listeners() { listeners_.clear(); }
  bool has_listener(std::string_view event) const;

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  Host& host_;
  std::string token_;  // known only to the injected script of the top frame
  std::map<long long, std::string> listeners_;
};

}  // namespace quorix::host
