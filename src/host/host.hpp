// The webview host: one GTK application with the window `main`, its webview, the page bridge and the tray.
// Everything here runs on the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_api.hpp"
#include "config/application_context.hpp"
#include "config/page_protection.hpp"

namespace quorix::host {

class DownloadSaver;
class Host;
class PageBridge;
class TestControl;

// Called once when the event loop has started and the window exists; an error ends start-up.
using SetupHook = std::function<std::expected<void, std::string>(Host&)>;

struct HostBuilder {
  SetupHook setup;
  std::optional<config::PageProtection> page_protection;
  bool link_opener = false;  // hand new-window and Ctrl/Shift link clicks to the URL opener
  bool test_control = false;  // test-only: drive the page from standard input
};

inline constexpr std::string_view kMainLabel = "main";

class Host {
 public:
  Host(config::ApplicationContext context, HostBuilder builder);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs the event loop until exit() and answers the exit code.
  int run();
  // Every way out of the program comes here (the window, the tray's Quit, exit_app, SIGTERM, SIGINT, SIGHUP): a
  // copy on the clipboard still waiting for its clear is cleared, and the clipboard's new owner given a moment,
  // before the event loop ends; the download staging folder is emptied once it has.
  void exit(int code);

  // The vault is closing through `command` (see closes_the_vault): what the page had selected leaves the primary
  // selection, and the downloads under way (decrypted attachments) are cancelled and their staged files removed.
  void vault_closing(std::string_view command);

  // Sends an event to every listener of the page; `payload_json` is JSON text.
  void emit(std::string_view event, std::string_view payload_json);

  GtkWindow* window(std::string_view label) const;
  WebKitWebView* webview(std::string_view label) const;
  // Un-minimises, shows and focuses the window; does nothing when there is no such window.
  void show_window(std::string_view label);
  // Developer tools exist in debug builds only; elsewhere this does nothing.
  void open_devtools();

  const config::ApplicationContext& context() const { return context_; }
  commands::Dispatcher& dispatcher() { return *dispatcher_; }
  PageBridge& bridge() { return *bridge_; }
  GtkApplication* application() const { return app_; }

 private:
  static void on_activate(GtkApplication* app, gpointer self);
  static gboolean on_end_signal(gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_focus_change(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                  WebKitHitTestResult* hit, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean on_close_unanswered(gpointer self);

  void create_main_window();
  void load_page();
  // Locks the vault, then loads the page afresh: it starts at the unlock screen.
  void restart_page_locked();
  WebKitWebContext* create_web_context();
  WebKitUserContentManager* create_content_manager();

  config::ApplicationContext context_;
  HostBuilder builder_;
  GtkApplication* app_ = nullptr;
  GtkWindow* main_window_ = nullptr;
  WebKitWebView* main_view_ = nullptr;
  std::unique_ptr<commands::Dispatcher> dispatcher_;
  std::unique_ptr<PageBridge> bridge_;
  std::unique_ptr<DownloadSaver> downloads_;
  std::unique_ptr<TestControl> test_control_;
  std::vector<guint> signal_sources_;
  std::string page_url_;
  guint close_timer_ = 0;  // running while a close request waits for the page's answer
  guint quit_timer_ = 0;  // running while an ending program hands over the cleared clipboard
  int exit_code_ = 0;
  bool setup_failed_ = false;
  bool minimized_ = false;
};

}  // namespace quorix::host
