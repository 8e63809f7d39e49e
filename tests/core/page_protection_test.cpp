// The page-protection script: exactly the calls for the blocked groups, in order, inside the fixed template.
#include <gtest/gtest.h>

#include "config/page_protection.hpp"

namespace quorix::config {
namespace {

// One unbroken string, so a single search proves the calls, their order and that nothing stands
// between them.
constexpr std::string_view kAllCalls =
    "onKey('F3',{});onKey('f',{ctrlKey:true});onKey('g',{ctrlKey:true});onKey('g',{ctrlKey:true,shiftKey:true});"
    "onKey('F7',{});onKey('i',{ctrlKey:true,shiftKey:true});onKey('j',{ctrlKey:true});onKey('Tab',{shiftKey:true});"
    "onKey('F5',{});onKey('F5',{ctrlKey:true});onKey('F5',{shiftKey:true});onKey('r',{ctrlKey:true});"
    "onKey('r',{ctrlKey:true,shiftKey:true});onKey('u',{ctrlKey:true});onKey('o',{ctrlKey:true});"
    "onKey('p',{ctrlKey:true});onKey('p',{ctrlKey:true,shiftKey:true});onPointer('contextmenu');";

TEST(PageProtection, TheProgramBlocksEveryGroupAndSwitchesTheContextMenuOff) {
  PageProtection p = program_page_protection();
  EXPECT_EQ(p.name, "prevent-default");
  // Without an origin the script holds a bare null; a given origin is put in quotes, as the next
  // test shows.
  EXPECT_TRUE(p.script.starts_with("const ORIGIN=null;\n"));
  EXPECT_NE(p.script.find(kAllCalls), std::string::npos);
  // The template's placeholder must be gone once the calls are in.
  EXPECT_EQ(p.script.find("/*SCRIPT*/"), std::string::npos);
  // Only the context menu option is set, the others hold no value. Comparing with false also fails
  // for an unset option, so "not set" cannot pass as "switched off".
  for (std::size_t i = 0; i < kWebviewOptionCount; ++i) {
    if (i == static_cast<std::size_t>(WebviewOption::DefaultContextMenus)) {
      EXPECT_EQ(p.options[i], false);
    } else {
      EXPECT_FALSE(p.options[i].has_value()) << i;
    }
  }
}

TEST(PageProtection, ExtraEntriesComeFirstThenTheChosenGroups) {
  PageProtectionBuilder b;
  // A bit's position picks the group: bit 1 gives the F7 call, bit 9 the contextmenu call.
  b.blocked_groups = (1u << 1) | (1u << 9);
  b.extra_entries = {BlockedKey{"x", {KeyModifier::Alt, KeyModifier::Meta}}, BlockedPointerEvent{"auxclick"}};
  b.origin = "quorix://app";
  std::string script = generate_protection_script(b);
  EXPECT_TRUE(script.starts_with("const ORIGIN='quorix://app';\n"));
  // The line end and brace in the searched text prove that no call follows the last group.
  EXPECT_NE(script.find("onKey('x',{altKey:true,metaKey:true});onPointer('auxclick');onKey('F7',{});"
                        "onPointer('contextmenu');\n}"),
            std::string::npos);
}

TEST(PageProtection, NoGroupsGiveNoCalls) {
  PageProtectionBuilder b;
  b.blocked_groups = 0;
  std::string script = generate_protection_script(b);
  // The quote belongs to the search: it finds calls with a literal key, not other mentions of
  // onKey in the template.
  EXPECT_EQ(script.find("onKey('"), std::string::npos);
  EXPECT_EQ(script.find("onPointer('"), std::string::npos);
}

TEST(PageProtection, TheWebviewOptionsKeepTheirNames) {
  const auto& table = webview_option_table();
  // Rows are picked by index, so an option inserted before one of them shifts the table and fails
  // here.
  EXPECT_EQ(table[0].windows_setting, "AreBrowserAcceleratorKeysEnabled");
  EXPECT_EQ(table[0].settings_interface, 3);
  EXPECT_EQ(table[2].windows_setting, "AreDefaultContextMenusEnabled");
  EXPECT_EQ(table[10].settings_interface, 6);
  EXPECT_EQ(table[12].windows_setting, "IsZoomControlEnabled");
}

}  // namespace
}  // namespace quorix::config
