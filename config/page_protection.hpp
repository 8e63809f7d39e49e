// Page protection: keeps the webview from acting like a browser. It suppresses the browser's default action
// for a fixed set of key combinations and for the context-menu event through a script injected into the top
// frame before the page's own scripts, and carries switches for the webview's own settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorix::config {

enum class KeyModifier : std::uint8_t { Alt = 0, Ctrl = 1, Meta = 2, Shift = 3 };

struct BlockedKey {
  std::string key;  // as a key event reports it, e.g. "F3", "f", "Tab"
  std::vector<KeyModifier> modifiers;
};

struct BlockedPointerEvent {
  std::string event;  // "contextmenu"
};

using BlockedInput = std::variant<BlockedKey, BlockedPointerEvent>;

// The webview settings the builder can switch, by index. They are named after the settings of the Windows
// webview; on other webviews only the ones with a meaning there are applied.
enum class WebviewOption : std::uint8_t {
  BrowserAcceleratorKeys = 0,
  BuiltInErrorPage = 1,
  DefaultContextMenus = 2,
  DefaultScriptDialogs = 3,
  DevTools = 4,
  GeneralAutofill = 5,
  HostObjects = 6,
  PasswordAutosave = 7,
  PinchZoom = 8,
  Script = 9,
  SwipeNavigation = 10,
  WebMessage = 11,
  ZoomControl = 12,
};
inline constexpr std::size_t kWebviewOptionCount = 13;

struct WebviewOptionInfo {
  std::string_view windows_setting;     // the Windows webview's setting of that name
  std::uint8_t settings_interface = 0;  // the settings interface version that carries it; 0 for the first
};

// The Windows webview's names for the options, in index order.
const std::array<WebviewOptionInfo, kWebviewOptionCount>& webview_option_table();

struct PageProtectionBuilder {
  std::uint16_t blocked_groups = 1023;  // ten bits, all on
  std::vector<BlockedInput> extra_entries;
  std::optional<std::string> origin;
  std::array<std::optional<bool>, kWebviewOptionCount> options{};

  PageProtectionBuilder& set_option(WebviewOption option, bool value) {
    options[static_cast<std::size_t>(option)] = value;
    return *this;
  }
};

// The plugin as the host registers it.
struct PageProtection {
  std::string name;  // "prevent-default"
  std::string script;
  std::array<std::optional<bool>, kWebviewOptionCount> options;

  std::optional<bool> option(WebviewOption o) const { return options[static_cast<std::size_t>(o)]; }
};

// The inputs of one blocked group (bit 0 to 9), in order.
std::vector<BlockedInput> blocked_group_inputs(unsigned bit);

std::string generate_protection_script(const PageProtectionBuilder& builder);
PageProtection build_page_protection(PageProtectionBuilder builder);

// The program's settings: every group blocked and the webview's built-in context menu off.
PageProtection program_page_protection();

}  // namespace quorix::config
