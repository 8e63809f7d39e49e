/*
 * Builds the script that cancels chosen browser defaults, and the record that carries it with the
 * webview switches. A builder's group bits are expanded to inputs, each input becomes an onKey or
 * onPointer call, and the calls are put into a fixed JavaScript template. The switches take a
 * separate path: they are copied to the result and do not affect the script.
 */
#include "config/page_protection.hpp"

namespace quorix::config {
namespace {

// The first placeholder must become a declaration of ORIGIN, which the next line reads; null is
// compared as '', which any string includes, so the calls then run on each origin. Missing
// modifier flags become false and must match exactly: a Ctrl+F entry does not catch Ctrl+Shift+F.
// Keys are compared in lower case because Shift makes the event report G for g.
constexpr std::string_view kTemplate = R"JS(/*ORIGIN*/
if (String(window.location.origin).includes(ORIGIN === null ? '' : ORIGIN)) {
  function onKey(key, options) {
    const wanted = key.toLowerCase();
    for (const flag of ['altKey', 'ctrlKey', 'metaKey', 'shiftKey']) {
      if (options[flag] === undefined) options[flag] = false;
    }
    window.addEventListener('keydown', (event) => {
      if (event.altKey !== options.altKey || event.ctrlKey !== options.ctrlKey ||
          event.metaKey !== options.metaKey || event.shiftKey !== options.shiftKey) return;
      if (String(event.key).toLowerCase() === wanted) event.preventDefault();
    });
  }
  function onPointer(name) {
    window.addEventListener(name, (event) => event.preventDefault());
  }
  /*SCRIPT*/
}
)JS";

// These must be the property names onKey reads from its options.
constexpr std::string_view modifier_script_name(KeyModifier m) {
  switch (m) {
    case KeyModifier::Alt:
      return "altKey";
    case KeyModifier::Ctrl:
      return "ctrlKey";
    case KeyModifier::Meta:
      return "metaKey";
    case KeyModifier::Shift:
      return "shiftKey";
  }
  return "";
}

BlockedInput key(std::string k, std::vector<KeyModifier> mods = {}) { return BlockedKey{std::move(k), std::move(mods)}; }

void replace_once(std::string& text, std::string_view placeholder, std::string_view with) {
  if (auto pos = text.find(placeholder); pos != std::string::npos) text.replace(pos, placeholder.size(), with);
}

}  // namespace

// Indexed by WebviewOption, so the order is fixed: DefaultContextMenus is 2 and finds
// AreDefaultContextMenusEnabled.
const std::array<WebviewOptionInfo, kWebviewOptionCount>& webview_option_table() {
  static const std::array<WebviewOptionInfo, kWebviewOptionCount> table = {{
      {"AreBrowserAcceleratorKeysEnabled", 3},
      {"IsBuiltInErrorPageEnabled", 0},
      {"AreDefaultContextMenusEnabled", 0},
      {"AreDefaultScriptDialogsEnabled", 0},
      {"AreDevToolsEnabled", 0},
      {"IsGeneralAutofillEnabled", 4},
      {"AreHostObjectsAllowed", 0},
      {"IsPasswordAutosaveEnabled", 4},
      {"IsPinchZoomEnabled", 5},
      {"IsScriptEnabled", 0},
      {"IsSwipeNavigationEnabled", 6},
      {"IsWebMessageEnabled", 0},
      {"IsZoomControlEnabled", 0},
  }};
  return table;
}

// Plain and shifted forms are listed separately because onKey matches modifiers exactly. A bit
// above 9 gives an empty list.
std::vector<BlockedInput> blocked_group_inputs(unsigned bit) {
  using enum KeyModifier;
  switch (bit) {
    case 0:
      return {key("F3"), key("f", {Ctrl}), key("g", {Ctrl}), key("g", {Ctrl, Shift})};
    case 1:
      return {key("F7")};
    case 2:
      return {key("i", {Ctrl, Shift})};
    case 3:
      return {key("j", {Ctrl})};
    case 4:
      return {key("Tab", {Shift})};
    case 5:
      return {key("F5"), key("F5", {Ctrl}), key("F5", {Shift}), key("r", {Ctrl}), key("r", {Ctrl, Shift})};
    case 6:
      return {key("u", {Ctrl})};
    case 7:
      return {key("o", {Ctrl})};
    case 8:
      return {key("p", {Ctrl}), key("p", {Ctrl, Shift})};
    case 9:
      return {BlockedPointerEvent{"contextmenu"}};
    default:
      return {};
  }
}

std::string generate_protection_script(const PageProtectionBuilder& builder) {
  std::vector<BlockedInput> inputs = builder.extra_entries;
  for (unsigned bit = 0; bit < 10; ++bit) {
    // The default 1023 is 0x3FF, so all ten groups pass; bits 10 to 15 are not looked at.
    if (builder.blocked_groups & (1u << bit)) {
      for (auto& input : blocked_group_inputs(bit)) inputs.push_back(std::move(input));
    }
  }
  std::string calls;
  for (const auto& input : inputs) {
    if (const auto* k = std::get_if<BlockedKey>(&input)) {
      std::string mods;
      // Ctrl and Shift give ctrlKey:true,shiftKey:true, and the loop below drops the last comma;
      // with no modifiers the options are {}.
      for (auto m : k->modifiers) mods.append(modifier_script_name(m)).append(":true,");
      while (!mods.empty() && mods.back() == ',') mods.pop_back();
      calls.append("onKey('").append(k->key).append("',{").append(mods).append("});");
    } else {
      calls.append("onPointer('").append(std::get<BlockedPointerEvent>(input).event).append("');");
    }
  }
  std::string origin_line = builder.origin ? "const ORIGIN='" + *builder.origin + "';" : "const ORIGIN=null;";
  std::string script(kTemplate);
  replace_once(script, "/*ORIGIN*/", origin_line);
  replace_once(script, "/*SCRIPT*/", calls);
  return script;
}

PageProtection build_page_protection(PageProtectionBuilder builder) {
  return PageProtection{"prevent-default", generate_protection_script(builder), builder.options};
}

// The origin stays unset, so the script acts on each origin; the other twelve options stay
// nullopt, which is distinct from false.
PageProtection program_page_protection() {
  PageProtectionBuilder builder;
  builder.set_option(WebviewOption::DefaultContextMenus, false);
  return build_page_protection(std::move(builder));
}

}  // namespace quorix::config
