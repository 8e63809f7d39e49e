// The definition of the program's one window, `main`: what the host reads when it creates it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quorix::config {

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct OverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class WindowTheme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

// Sizes and positions are logical pixels.
struct WindowDefinition {
  std::string label;
  bool create = true;
  std::string url;  // a path among the embedded front-end files, or a full URL
  std::optional<std::string> user_agent;
  bool drag_drop = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<std::variant<bool, OverflowMargin>> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_class_name;
  std::optional<WindowTheme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<std::string> window_effects;  // none of the program's windows uses effects
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<std::array<std::uint8_t, 4>> background_color;  // red, green, blue, alpha
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
};

// The smallest window in which the page's layout holds at every density: the widest sidebar (220), the list
// column's least width (220), the detail panel's least width (240) and their borders, with a little to spare;
// in height, the vault's sidebar sections and the unlock and setup screens without scrolling.
inline constexpr double kMainWindowMinWidth = 690;
inline constexpr double kMainWindowMinHeight = 480;

// The window `main`: 800 by 600, at least kMainWindowMinWidth by kMainWindowMinHeight, titled with the product
// name, loading "index.html".
WindowDefinition main_window_definition();

}  // namespace quorix::config
