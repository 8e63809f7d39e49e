/*
 * Holds the fixed tables of operations and default permissions for the host modules, and the
 * functions that spell the names derived from them. Each module has an array of operation names
 * with underscores and an array of permission identifiers with hyphens; kModules ties each pair
 * together as spans, and host_modules() hands that list out. The string functions turn a module or
 * operation into its operation key, permission identifier or catalogue key.
 */
#include "config/host_modules.hpp"

#include <array>

namespace quorix::config {
namespace {

using sv = std::string_view;

// Operation tables are kept in byte order, where a name sorts before its own extensions. The array
// sizes are written by hand: one name too many does not compile, but one too few leaves an empty
// name at the end.
constexpr std::array<sv, 14> kApplicationOps = {
    "bundle_type",     "default_window_icon", "fetch_data_store_identifiers", "hide", "host_version", "identifier",
    "name",            "register_listener",   "remove_data_store",            "remove_listener", "set_app_theme",
    "set_dock_visibility", "show",            "version"};
// Default groups are written out in the spelling permission_identifier(true, ...) gives, so
// renaming an operation means changing both tables. Seven of the fourteen operations are in; show,
// hide, the theme, the dock, the default icon and the data-store operations are left out.
constexpr std::array<sv, 7> kApplicationDefault = {
    "allow-version",     "allow-name",         "allow-host-version",    "allow-identifier",
    "allow-bundle-type", "allow-register-listener", "allow-remove-listener"};

constexpr std::array<sv, 4> kEventOps = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<sv, 4> kEventDefault = {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"};

constexpr std::array<sv, 5> kImageOps = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::array<sv, 5> kImageDefault = {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba",
                                             "allow-size"};

constexpr std::array<sv, 22> kMenuOps = {
    "append",          "create_default",     "get",                  "insert",          "is_checked",
    "is_enabled",      "items",              "new",                  "popup",           "prepend",
    "remove",          "remove_at",          "set_accelerator",      "set_as_app_menu", "set_as_macos_help_menu",
    "set_as_macos_windows_menu", "set_as_window_menu", "set_checked", "set_enabled",   "set_icon",
    "set_text",        "text"};
// Names each of the 22 operations above; one added to the menu table stays outside the default
// group until it is added here too.
constexpr std::array<sv, 22> kMenuDefault = {
    "allow-new",        "allow-append",          "allow-prepend",      "allow-insert",
    "allow-remove",     "allow-remove-at",       "allow-items",        "allow-get",
    "allow-popup",      "allow-create-default",  "allow-set-as-app-menu", "allow-set-as-window-menu",
    "allow-text",       "allow-set-text",        "allow-is-enabled",   "allow-set-enabled",
    "allow-set-accelerator", "allow-set-as-macos-windows-menu", "allow-set-as-macos-help-menu",
    "allow-is-checked", "allow-set-checked",     "allow-set-icon"};

constexpr std::array<sv, 8> kPathOps = {"basename", "dirname",   "extname", "is_absolute",
                                        "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::array<sv, 8> kPathDefault = {"allow-resolve-directory", "allow-resolve", "allow-normalize",
                                            "allow-join",  "allow-dirname", "allow-extname",
                                            "allow-basename", "allow-is-absolute"};

constexpr std::array<sv, 1> kResourcesOps = {"close"};
constexpr std::array<sv, 1> kResourcesDefault = {"allow-close"};

constexpr std::array<sv, 11> kTrayOps = {"get_by_id",  "new",       "remove_by_id", "set_icon",
                                         "set_icon_as_template", "set_menu", "set_show_menu_on_left_click",
                                         "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"};
constexpr std::array<sv, 11> kTrayDefault = {
    "allow-new",       "allow-get-by-id",  "allow-remove-by-id", "allow-set-icon",
    "allow-set-menu",  "allow-set-tooltip", "allow-set-title",   "allow-set-visible",
    "allow-set-temp-dir-path", "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"};

constexpr std::array<sv, 18> kWebviewOps = {
    "clear_all_browsing_data", "close",       "create_webview",       "create_webview_window", "get_all_webviews",
    "hide",                    "internal_toggle_devtools", "position", "print",               "reparent",
    "set_auto_resize",         "set_background_color", "set_focus",   "set_position",        "set_size",
    "set_zoom",                "show",        "size"};
// Four of the eighteen: the webview list, position, size and the devtools toggle. Creating,
// closing, moving, resizing, printing and clearing browsing data are not in the default group.
constexpr std::array<sv, 4> kWebviewDefault = {"allow-get-all-webviews", "allow-position", "allow-size",
                                               "allow-internal-toggle-devtools"};

// set_max_size stands before set_maximizable, and set_min_size before set_minimizable, because '_'
// (0x5F) is below 'i' (0x69).
constexpr std::array<sv, 76> kWindowOps = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position", "destroy",
    "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
    "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
    "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
    "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
    "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow",
    "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
    "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
    "theme", "title", "toggle_maximize", "unmaximize", "unminimize"};
// The queries plus one operation that changes the window, internal_toggle_maximize. The plain
// toggle_maximize, the setters, and close, create and destroy are left out.
constexpr std::array<sv, 26> kWindowDefault = {
    "allow-get-all-windows", "allow-scale-factor", "allow-inner-position", "allow-outer-position",
    "allow-inner-size",      "allow-outer-size",   "allow-is-fullscreen",  "allow-is-minimized",
    "allow-is-maximized",    "allow-is-focused",   "allow-is-decorated",   "allow-is-resizable",
    "allow-is-maximizable",  "allow-is-minimizable", "allow-is-closable",  "allow-is-visible",
    "allow-is-enabled",      "allow-title",        "allow-current-monitor", "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors", "allow-cursor-position", "allow-theme",
    "allow-is-always-on-top", "allow-internal-toggle-maximize"};

constexpr std::array<sv, 6> kClipboardOps = {"clear", "read_image", "read_text", "write_html", "write_image",
                                             "write_text"};
// A zero-length array still makes a valid empty span, so the module is listed with a default group
// that names nothing.
constexpr std::array<sv, 0> kClipboardDefault = {};

constexpr std::array<sv, 5> kDialogOps = {"ask", "confirm", "message", "open", "save"};
constexpr std::array<sv, 5> kDialogDefault = {"allow-ask", "allow-confirm", "allow-message", "allow-save",
                                              "allow-open"};

constexpr std::array<sv, 1> kLogOps = {"log"};
constexpr std::array<sv, 1> kLogDefault = {"allow-log"};

constexpr std::array<sv, 3> kOpenerOps = {"open_path", "open_url", "reveal_item_in_dir"};
// open_path is left out. The last entry matches no operation: it stands for URL patterns, which
// opening needs as well, since check_open_url refuses an address that no allow entry in its scopes
// matches.
constexpr std::array<sv, 3> kOpenerDefault = {"allow-open-url", "allow-reveal-item-in-dir", kDefaultUrlsPermission};

constexpr std::array<sv, 5> kShellOps = {"execute", "kill", "open", "spawn", "stdin_write"};
// Only open is in the group; execute, kill, spawn and stdin_write are not.
constexpr std::array<sv, 1> kShellDefault = {"allow-open"};

// The spans point at the arrays above, which have static storage, so they stay valid for the whole
// run. The flag picks the form of the catalogue key. A new row needs the size 14 raised as well.
constexpr std::array<HostModule, 14> kModules = {{
    {"path", true, kPathOps, kPathDefault},
    {"event", true, kEventOps, kEventDefault},
    {"window", true, kWindowOps, kWindowDefault},
    {"webview", true, kWebviewOps, kWebviewDefault},
    {"app", true, kApplicationOps, kApplicationDefault},
    {"image", true, kImageOps, kImageDefault},
    {"resources", true, kResourcesOps, kResourcesDefault},
    {"menu", true, kMenuOps, kMenuDefault},
    {"tray", true, kTrayOps, kTrayDefault},
    {"clipboard", false, kClipboardOps, kClipboardDefault},
    {"dialog", false, kDialogOps, kDialogDefault},
    {"log", false, kLogOps, kLogDefault},
    {kOpenerModule, false, kOpenerOps, kOpenerDefault},
    {"shell", false, kShellOps, kShellDefault},
}};

}  // namespace

std::span<const HostModule> host_modules() { return kModules; }

// For window and set_title this gives host:window|set_title, underscores kept.
// PermissionAuthority::binds recognises the prefix and lookup compares the whole key exactly, so
// another spelling is not found.
std::string operation_key(std::string_view module, std::string_view operation) {
  std::string key(kOperationPrefix);
  key.append(module).append("|").append(operation);
  return key;
}

// With allow true, set_title becomes allow-set-title; with false, deny-set-title. Names that
// differ only in '_' against '-' would get the same identifier.
std::string permission_identifier(bool allow, std::string_view operation) {
  std::string id = allow ? "allow-" : "deny-";
  for (char c : operation) id.push_back(c == '_' ? '-' : c);
  return id;
}

// The window module gives core:window, the dialog module plain dialog.
std::string catalogue_key(const HostModule& module) {
  if (!module.builtin) return std::string(module.key);
  return std::string(kBuiltinPrefix) + ":" + std::string(module.key);
}

}  // namespace quorix::config
