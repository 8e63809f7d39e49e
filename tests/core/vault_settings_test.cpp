/*
 * Pins down which JSON texts decode into VaultSettings and what text is written back. outcome()
 * turns a decode into one string, either the re-encoded settings or the error message, so one
 * table can hold accepted and refused inputs. The second test starts from a struct instead and
 * checks the indented writer.
 */
#include "model/vault_settings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

// Has no braces, so a case can append fields and close the object itself. theme and density may be
// missing; they are written as null.
const std::string kRequired = R"("lock_timeout_secs":300,"clipboard_clear_secs":30,"lock_on_minimize":false,)"
                              R"("lock_on_blur":false,"reveal_timeout_secs":10,"secure_mode":false)";
const std::string kDefaultsCompact =
    R"({"lock_timeout_secs":300,"clipboard_clear_secs":30,"theme":null,"density":null,"lock_on_minimize":false,)"
    R"("lock_on_blur":false,"reveal_timeout_secs":10,"secure_mode":false,"remember_view_password_session":false,)"
    R"("hide_backup_codes":false,"reduced_motion":false,"blur_on_focus_loss":true,"blur_strength_px":12,)"
    R"("blur_when_minimized":false})";

std::string outcome(const std::string& text) {
  auto settings = json::decode<VaultSettings>(text);
  // Without a position in the message, find() gives npos and substr() keeps the whole text.
  if (!settings) return settings.error().message.substr(0, settings.error().message.find(" at line "));
  return json::encode_compact(*settings);
}

TEST(VaultSettings, FillsLaterFieldsAndLeavesOutTheAbsentSecurityValues) {
  struct Case {
    std::string input;
    std::string expected;  // the compact settings, a fragment of them (starting with a quote), or the message
  };
  // Eight positional values are enough because the other fields have defaults; seven stop short of
  // secure_mode. blur_strength_px accepts 255 but not 256, and null does not select its default.
  // An empty salt is written as [], while a null one loses its key.
  const Case cases[] = {
      {"{" + kRequired + "}", kDefaultsCompact},
      {"{" + kRequired + R"(,"view_password_hash":null,"attachment_salt":null})", kDefaultsCompact},
      {"[300,30,null,null,false,false,10,false]", kDefaultsCompact},
      {"{" + kRequired + R"(,"attachment_salt":[]})", R"("blur_when_minimized":false,"attachment_salt":[]})"},
      {"{" + kRequired + R"(,"view_password_hash":"$argon2id$x","attachment_salt":[0,255]})",
       R"("remember_view_password_session":false,"view_password_hash":"$argon2id$x","hide_backup_codes")"},
      {"{" + kRequired + R"(,"blur_strength_px":0,"blur_on_focus_loss":false})",
       R"("blur_on_focus_loss":false,"blur_strength_px":0,)"},
      {"{" + kRequired + R"(,"blur_strength_px":255})", R"("blur_strength_px":255,)"},
      {"{" + kRequired + R"(,"blur_strength_px":256})", "invalid value: integer `256`, expected u8"},
      {"{" + kRequired + R"(,"blur_strength_px":-1})", "invalid value: integer `-1`, expected u8"},
      {"{" + kRequired + R"(,"blur_strength_px":12.5})", "invalid type: floating point `12.5`, expected u8"},
      {"{" + kRequired + R"(,"blur_strength_px":null})", "invalid type: null, expected u8"},
      {"{" + kRequired + R"(,"hide_backup_codes":null})", "invalid type: null, expected a boolean"},
      {"{" + kRequired + R"(,"attachment_salt":[1,256]})", "invalid value: integer `256`, expected u8"},
      {"{" + kRequired + R"(,"lock_timeout_secs":1})", "duplicate field `lock_timeout_secs`"},
      {R"({"clipboard_clear_secs":1,"secure_mode":true})", "missing field `lock_timeout_secs`"},
      {R"({"lock_timeout_secs":1,"clipboard_clear_secs":1,"reveal_timeout_secs":1})", "missing field `lock_on_minimize`"},
      {"[300,30,null,null,false,false,10]", "invalid length 7, expected struct VaultSettings with 16 elements"},
  };
  for (const Case& c : cases) {
    const std::string out = outcome(c.input);
    // Full settings start with a brace and messages with a letter, so a leading quote marks a
    // fragment. A fragment that spans neighbouring keys also checks their order.
    if (c.expected.starts_with("\"")) {
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, c.expected) << c.input;
    }
  }
}

TEST(VaultSettings, IndentedFormLeavesOutTheSameKeys) {
  VaultSettings settings;
  settings.theme = "dark";
  const std::string pretty = json::encode_pretty(settings);
  EXPECT_EQ(pretty.find("view_password_hash"), std::string::npos);
  EXPECT_EQ(pretty.find("attachment_salt"), std::string::npos);
  EXPECT_TRUE(pretty.ends_with("  \"blur_when_minimized\": false\n}")) << pretty;
  // A salt that is set becomes the last key, with one number per line.
  settings.attachment_salt = std::vector<std::uint8_t>(16, 7);
  EXPECT_TRUE(json::encode_pretty(settings).ends_with("    7\n  ]\n}"));
}

}  // namespace
}  // namespace quorix
