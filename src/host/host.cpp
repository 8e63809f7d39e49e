#include "host/host.hpp"

#include <glib-unix.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "config/app_identity.hpp"
#include "store/storage_location.hpp"
#include "host/app_scheme.hpp"
#include "host/clipboard.hpp"
#include "host/download_saver.hpp"
#include "host/download_staging.hpp"
#include "host/engine_environment.hpp"
#include "host/icon_pixbuf.hpp"
#include "host/memory_return.hpp"
#include "host/page_bridge.hpp"
#include "host/primary_selection.hpp"
#include "host/test_control.hpp"
#include "trace/logger.hpp"

namespace quorix::host {
namespace {

constexpr std::string_view kHostLogTarget = "quorix::host";
constexpr std::string_view kCloseRequested = "window://close-requested";
constexpr std::string_view kFocusChanged = "window://focus-changed";
constexpr std::string_view kMinimizedChanged = "window://minimized-changed";
// How long an ending program waits for commands still running: long enough for a save under way to finish,
// short enough that closing the window always ends the program.
constexpr std::chrono::milliseconds kExitGrace{3000};
// How long a close request waits for the page. A page that answers clears a copied secret and ends the
// program within milliseconds; one that is stuck (a script that never yields, a web process that hangs or has
// gone) must not keep the window from closing.
constexpr guint kCloseAnswerWaitMs = 2000;
// How long an ending program that has just cleared a copied secret stays: a clipboard manager that reads the
// clipboard when its owner changes gets the new (empty) content, instead of keeping the secret it saw last.
constexpr guint kClipboardHandOverMs = 250;

// In-page content that never leaves the page: frames the page builds from its own data.
bool is_in_page_url(std::string_view uri) {
  return uri.starts_with("blob:") || uri.starts_with("data:") || uri == "about:blank" || uri == "about:srcdoc";
}

std::string page_url(const config::WindowDefinition& window) {
  std::string url = window.url;
  if (is_app_url(url)) return url;
  while (url.starts_with('/')) url.erase(0, 1);
  return std::string(kAppUrlPrefix) + url;
}

}  // namespace

Host::Host(config::ApplicationContext context, HostBuilder builder)
    : context_(std::move(context)), builder_(std::move(builder)) {
  dispatcher_ = std::make_unique<commands::Dispatcher>(commands::HostActions{
      .exit_app = [this] { exit(0); },
      .open_devtools = [this] { open_devtools(); },
  });
  bridge_ = std::make_unique<PageBridge>(*this);
  downloads_ = std::make_unique<DownloadSaver>(*this);
  app_ = gtk_application_new(context_.config.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
  // Asked to end by a signal, the program ends as it does from the tray, not in the middle of what it does.
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    signal_sources_.push_back(g_unix_signal_add(signal_number, on_end_signal, this));
  }
}

Host::~Host() {
  for (guint source : signal_sources_) g_source_remove(source);
  if (quit_timer_) g_source_remove(quit_timer_);
  test_control_.reset();
  if (app_) g_object_unref(app_);
}

int Host::run() {
  // Options are the program's own business; the toolkit sees only the program name.
  char name[] = "quorix";
  char* argv[] = {name, nullptr};
  set_engine_environment();
  const int status = g_application_run(G_APPLICATION(app_), 1, argv);
  // A download cut short by the end leaves its decrypted part behind (a second start that only handed over to
  // the running program has no window, and has staged nothing).
  if (main_window_) downloads_->end();
  int code = exit_code_;
  if (setup_failed_) {
    code = 101;
  } else if (status != 0) {
    std::fprintf(stderr, "error while running the application: event loop ended with status %d\n", status);
    code = 101;
  }
  // Commands still running get a moment to finish their saves. One that is still running after it (stuck on a
  // file that never answers, or deriving a key at costs a file asked for) must not keep the program alive: the
  // process ends at once, without waiting for the worker pool. Nothing is lost that a finished command saved;
  // every file the core replaces is swapped in by one rename, and the kernel lets go of the data folder's lock.
  if (!dispatcher_->drain_for(kExitGrace)) {
    trace::log(trace::LogLevel::Warn, kHostLogTarget, "ending with commands still running");
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

void Host::exit(int code) {
  exit_code_ = code;
  if (close_timer_) {
    g_source_remove(close_timer_);
    close_timer_ = 0;
  }
  if (quit_timer_) return;  // already on its way out, after the clipboard's hand-over
  if (clear_copy_awaiting_clear()) {
    quit_timer_ = g_timeout_add(kClipboardHandOverMs, [](gpointer self) -> gboolean {
      auto* host = static_cast<Host*>(self);
      host->quit_timer_ = 0;
      g_application_quit(G_APPLICATION(host->app_));
      return G_SOURCE_REMOVE;
    }, this);
    return;
  }
  g_application_quit(G_APPLICATION(app_));
}

gboolean Host::on_end_signal(gpointer self) {
  static_cast<Host*>(self)->exit(0);
  return G_SOURCE_CONTINUE;
}

void Host::emit(std::string_view event, std::string_view payload_json) {
  if (!main_view_) return;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "event", g_variant_new_take_string(g_strndup(event.data(), event.size())));
  g_variant_builder_add(&args, "{sv}", "payload",
                        g_variant_new_take_string(g_strndup(payload_json.data(), payload_json.size())));
  webkit_web_view_call_async_javascript_function(
      main_view_, "if (window.__QUORIX__) window.__QUORIX__.__deliver(event, payload);", -1,
      g_variant_builder_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Host::vault_closing(std::string_view command) {
  release_primary_selection();
  downloads_->drop_under_way(command == "lock" ? "The vault was locked" : "The vault was erased");
}

GtkWindow* Host::window(std::string_view label) const { return label == kMainLabel ? main_window_ : nullptr; }

WebKitWebView* Host::webview(std::string_view label) const { return label == kMainLabel ? main_view_ : nullptr; }

void Host::show_window(std::string_view label) {
  GtkWindow* w = window(label);
  if (!w) return;
  gtk_window_deiconify(w);
  gtk_widget_show(GTK_WIDGET(w));
  gtk_window_present(w);
}

void Host::open_devtools() {
#ifndef NDEBUG
  if (main_view_) webkit_web_inspector_show(webkit_web_view_get_inspector(main_view_));
#endif
}

void Host::on_activate(GtkApplication*, gpointer self) {
  auto* host = static_cast<Host*>(self);
  // A second start of the program lands here too: it brings the window back.
  if (host->main_window_) {
    host->show_window(kMainLabel);
    return;
  }
  // What an earlier run left in the middle of a download (ended by a kill or a crash) goes before anything else;
  // what a program still running stages stays.
  empty_unused_staging(download_staging_root());
  host->create_main_window();
  if (host->builder_.setup) {
    if (auto r = host->builder_.setup(*host); !r) {
      std::fprintf(stderr, "Failed to setup app: %s\n", r.error().c_str());
      host->setup_failed_ = true;
      g_application_quit(G_APPLICATION(host->app_));
      return;
    }
  }
  if (host->builder_.test_control) host->test_control_ = std::make_unique<TestControl>(*host);
}

WebKitWebContext* Host::create_web_context() {
  // Local storage must survive restarts, so website data lives in the data folder; nothing is cached on disk.
  WebKitWebContext* web_context = nullptr;
  auto folder = store::resolve_data_dir();
  if (folder) {
    // WebKit wants absolute folders; an empty APPDATA names a data folder relative to the current one.
    std::error_code ec;
    auto base = std::filesystem::absolute(*folder, ec);
    auto data_dir = (ec ? *folder : base) / "webview";
    if (auto made = store::create_private_dir(data_dir); !made) {
      trace::log(trace::LogLevel::Warn, kHostLogTarget, made.error().to_string());
    }
    // Caches go to the user's runtime folder (memory-backed, emptied at logout), never next to the vault.
    auto cache_dir = std::filesystem::path(g_get_user_runtime_dir()) / std::string(config::kAppIdentifier) / "webview-cache";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    web_context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
  } else {
    trace::log(trace::LogLevel::Warn, kHostLogTarget, "no data folder (" + folder.error().to_string() + "): page storage is not kept");
    web_context = webkit_web_context_new_ephemeral();
  }
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_app_scheme(web_context, context_);
  downloads_->attach(web_context);
  return web_context;
}

WebKitUserContentManager* Host::create_content_manager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  auto add_script = [&](const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  };
  if (builder_.test_control) add_script(std::string(TestControl::problem_recorder_script()));
  if (builder_.page_protection) add_script(builder_.page_protection->script);
  add_script(bridge_->page_script(builder_.link_opener));
  bridge_->attach(manager);
  return manager;
}

void Host::create_main_window() {
  const config::WindowDefinition* def = nullptr;
  for (const auto& w : context_.config.app.windows) {
    if (w.label == kMainLabel && w.create) def = &w;
  }
  if (!def) return;

  WebKitWebContext* web_context = create_web_context();
  WebKitUserContentManager* content = create_content_manager();
  WebKitSettings* settings = webkit_settings_new();
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, !def->javascript_disabled);
  collect_page_garbage_when_quiet(settings);
  if (def->user_agent) webkit_settings_set_user_agent(settings, def->user_agent->c_str());
  main_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(web_context);

  g_signal_connect(main_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(main_view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(main_view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  // Of the webview options only the built-in context menu has a meaning for this webview.
  if (builder_.page_protection &&
      builder_.page_protection->option(config::WebviewOption::DefaultContextMenus) == false) {
    g_signal_connect(main_view_, "context-menu", G_CALLBACK(on_context_menu), this);
  }

  main_window_ = GTK_WINDOW(gtk_application_window_new(app_));
  gtk_window_set_title(main_window_, def->title.c_str());
  gtk_window_set_default_size(main_window_, static_cast<int>(def->width), static_cast<int>(def->height));
  gtk_window_set_resizable(main_window_, def->resizable);
  if (def->min_width || def->min_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(def->min_width.value_or(0));
    hints.min_height = static_cast<int>(def->min_height.value_or(0));
    gtk_window_set_geometry_hints(main_window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_decorated(main_window_, def->decorations);
  gtk_window_set_deletable(main_window_, def->closable);
  gtk_window_set_keep_above(main_window_, def->always_on_top);
  gtk_window_set_keep_below(main_window_, def->always_on_bottom);
  gtk_window_set_skip_taskbar_hint(main_window_, def->skip_taskbar);
  gtk_window_set_accept_focus(main_window_, def->focusable);
  if (def->center) gtk_window_set_position(main_window_, GTK_WIN_POS_CENTER);
  if (context_.default_window_icon) {
    GdkPixbuf* icon = pixbuf_from_rgba(*context_.default_window_icon);
    gtk_window_set_icon(main_window_, icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(main_window_), GTK_WIDGET(main_view_));
  g_signal_connect(main_window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(main_window_, "focus-in-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(main_window_, "focus-out-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(main_window_, "window-state-event", G_CALLBACK(on_window_state), this);

  if (def->maximized) gtk_window_maximize(main_window_);
  if (def->fullscreen) gtk_window_fullscreen(main_window_);
  if (def->visible) {
    gtk_widget_show_all(GTK_WIDGET(main_window_));
    if (def->focus) gtk_window_present(main_window_);
  }
  page_url_ = page_url(*def);
  load_page();
}

void Host::load_page() { webkit_web_view_load_uri(main_view_, page_url_.c_str()); }

void Host::restart_page_locked() {
  // The page is loaded only once the lock has answered, so that it cannot find the vault still unlocked. What
  // the lost page had selected or was downloading goes with the vault.
  vault_closing("lock");
  dispatcher_->dispatch("lock", "{}", [this](commands::Answer) {
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer self) -> gboolean {
          static_cast<Host*>(self)->load_page();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  });
}

gboolean Host::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* host = static_cast<Host*>(self);
  // A page that listens for the close request decides itself (it ends the program through exit_app).
  if (host->bridge_->has_listener(kCloseRequested)) {
    host->emit(kCloseRequested, "null");
    if (!host->close_timer_) host->close_timer_ = g_timeout_add(kCloseAnswerWaitMs, on_close_unanswered, host);
  } else {
    host->exit(0);
  }
  return TRUE;
}

gboolean Host::on_close_unanswered(gpointer self) {
  auto* host = static_cast<Host*>(self);
  host->close_timer_ = 0;
  trace::log(trace::LogLevel::Warn, kHostLogTarget, "the page did not answer the close request: closing without it");
  host->exit(0);
  return G_SOURCE_REMOVE;
}

gboolean Host::on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer self) {
  static_cast<Host*>(self)->emit(kFocusChanged, event->in ? "true" : "false");
  return FALSE;
}

gboolean Host::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* host = static_cast<Host*>(self);
  bool minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (minimized != host->minimized_) {
    host->minimized_ = minimized;
    host->emit(kMinimizedChanged, minimized ? "true" : "false");
  }
  return FALSE;
}

gboolean Host::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitURIRequest* request = webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(nav));
      std::string_view uri = webkit_uri_request_get_uri(request);
      if (is_app_url(uri) || is_in_page_url(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // The program has one window; links for the system browser reach the URL opener from the page.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

gboolean Host::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // the webview's own menu (Back, Reload, Inspect Element) never shows
}

void Host::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* host = static_cast<Host*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) host->bridge_->clear_listeners();
  if (event == WEBKIT_LOAD_FINISHED && host->test_control_) host->test_control_->page_loaded();
}

void Host::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* host = static_cast<Host*>(self);
  trace::log(trace::LogLevel::Warn, kHostLogTarget,
             reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the page's web process ran out of memory: locking and reloading"
                                                                 : "the page's web process ended unexpectedly: locking and reloading");
  // The page that held the vault open is gone, and with it the timer that would have cleared a copied secret:
  // what a lock does, the host does for it.
  clear_copy_awaiting_clear();
  host->restart_page_locked();
}

}  // namespace quorix::host
