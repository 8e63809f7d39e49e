/*
 * Checks reading and updating the settings through the two commands, always on a vault created and
 * opened in SetUp. An update carries just the settings to change; out-of-range numbers are pulled
 * to the nearest bound without an error, while a number too big for its type is refused as a whole
 * request. The remaining tests cover persistence across a lock, a save on an empty request, a save
 * that fails, and a locked vault.
 */
#include "commands/vault/settings_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "fault_injection.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using namespace testing::answers;
using testing::read_file;


// The four bounded numbers, in the settings answer's own words.
std::string numbers(std::uint64_t lock, std::uint64_t clipboard, std::uint64_t reveal, unsigned blur) {
  // The bars stand where the real answer has other keys in between. The layout only has to agree
  // with current_numbers(), since the two strings are compared as they are.
  return "\"lock_timeout_secs\":" + std::to_string(lock) + ",\"clipboard_clear_secs\":" + std::to_string(clipboard) +
         "|\"reveal_timeout_secs\":" + std::to_string(reveal) + "|\"blur_strength_px\":" + std::to_string(blur);
}

class SettingsTest : public testing::VaultCommandTest {
 protected:
  void SetUp() override { create_vault("correct horse"); }

  // The request goes in as raw JSON, so a test can send the object form, the array form or a value
  // of the wrong size.
  std::string update(const std::string& request) { return answer("update_settings", "{\"request\":" + request + "}"); }

  // The four bounded numbers of the current settings, as numbers() writes them.
  std::string current_numbers() {
    const Answer a = run("get_settings");
    EXPECT_TRUE(a.ok) << a.json;
    // Cuts from the key's opening quote up to the next comma or closing brace, giving for example
    // "lock_timeout_secs":300. That suits numbers; a text value containing a comma would be cut
    // short.
    auto field = [&](const std::string& key) {
      const auto at = a.json.find("\"" + key + "\":");
      return a.json.substr(at, a.json.find_first_of(",}", at) - at);
    };
    return field("lock_timeout_secs") + "," + field("clipboard_clear_secs") + "|" + field("reveal_timeout_secs") +
           "|" + field("blur_strength_px");
  }
};

TEST_F(SettingsTest, NumbersAreHeldToTheirBoundsSilently) {
  // The rows run in order on one vault, and a key left out keeps its value from the row before:
  // the fifth sends no blur, so 24 remains. Each limit is tried from both sides: lock 30 to 3600,
  // clipboard 5 to 300, reveal 3 to 60, blur up to 24. For example, a lock of 29 is stored as 30
  // and 3601 as 3600. The huge reveal number is the largest 64-bit value and must end as 60,
  // without wrapping.
  const struct {
    const char* request;
    std::string stored;
  } cases[] = {
      {R"({"lock_timeout_secs":0,"clipboard_clear_secs":0,"reveal_timeout_secs":0,"blur_strength_px":0})",
       numbers(30, 5, 3, 0)},
      {R"({"lock_timeout_secs":29,"clipboard_clear_secs":4,"reveal_timeout_secs":3,"blur_strength_px":24})",
       numbers(30, 5, 3, 24)},
      {R"({"lock_timeout_secs":30,"clipboard_clear_secs":5,"reveal_timeout_secs":60,"blur_strength_px":25})",
       numbers(30, 5, 60, 24)},
      {R"({"lock_timeout_secs":31,"clipboard_clear_secs":300,"reveal_timeout_secs":61,"blur_strength_px":255})",
       numbers(31, 300, 60, 24)},
      {R"({"lock_timeout_secs":3600,"clipboard_clear_secs":301,"reveal_timeout_secs":18446744073709551615})",
       numbers(3600, 300, 60, 24)},
      {R"({"lock_timeout_secs":3601})", numbers(3600, 300, 60, 24)},
      {R"({"lock_timeout_secs":86400,"blur_strength_px":12})", numbers(3600, 300, 60, 12)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update(c.request), kNull) << c.request;
    EXPECT_EQ(current_numbers(), c.stored) << c.request;
  }
  // 255 still fits the type and is lowered to 24, but 256 does not fit and fails while the
  // arguments are read, before any setting is touched.
  EXPECT_EQ(update(R"({"blur_strength_px":256})"),
            "{\"err\":\"invalid args `request` for command `update_settings`: invalid value: integer `256`, "
            "expected u8\"}");
  EXPECT_EQ(current_numbers(), numbers(3600, 300, 60, 12));
}

TEST_F(SettingsTest, TextsAreStoredAsTheyArriveAndNullLeavesASettingAlone) {
  // An empty theme is a value of its own, different from null, and the spaces around the density
  // are kept.
  EXPECT_EQ(update(R"({"theme":"","density":" Compact ","lock_on_blur":true,"hide_backup_codes":true})"), kNull);
  // The nulls must not undo the line above, so lock_on_blur stays true while secure_mode changes.
  EXPECT_EQ(update(R"({"theme":null,"density":null,"lock_on_blur":null,"secure_mode":true})"), kNull);
  EXPECT_EQ(answer("get_settings"),
            "{\"ok\":{\"lock_timeout_secs\":300,\"clipboard_clear_secs\":30,\"theme\":\"\",\"density\":\" Compact \","
            "\"lock_on_minimize\":false,\"lock_on_blur\":true,\"reveal_timeout_secs\":5,\"secure_mode\":true,"
            "\"remember_view_password_session\":false,\"has_view_password\":false,\"hide_backup_codes\":true,"
            "\"reduced_motion\":false,\"blur_on_focus_loss\":true,\"blur_strength_px\":12,"
            "\"blur_when_minimized\":true}}");
  // The array form with every field given: all fourteen change.
  EXPECT_EQ(update(R"([60,10,"light","compact",true,false,10,false,true,false,true,false,3,false])"), kNull);
  // Locking and unlocking makes the next answer come from the saved file and not from the session
  // that was just changed.
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request("correct horse")), "{\"ok\":{\"ok\":true}}");
  // The array is matched by position and has no place for has_view_password, which stays false;
  // its tenth value is hide_backup_codes.
  EXPECT_EQ(answer("get_settings"),
            "{\"ok\":{\"lock_timeout_secs\":60,\"clipboard_clear_secs\":10,\"theme\":\"light\",\"density\":"
            "\"compact\",\"lock_on_minimize\":true,\"lock_on_blur\":false,\"reveal_timeout_secs\":10,"
            "\"secure_mode\":false,\"remember_view_password_session\":true,\"has_view_password\":false,"
            "\"hide_backup_codes\":false,\"reduced_motion\":true,\"blur_on_focus_loss\":false,"
            "\"blur_strength_px\":3,\"blur_when_minimized\":false}}");
}

TEST_F(SettingsTest, AnEmptyRequestStillSaves) {
  const std::string before = read_file(vault_path());
  // Drops what creating the vault has traced, so that the next take holds the update alone.
  trace.take();
  EXPECT_EQ(update("{}"), kNull);
  EXPECT_EQ(trace.take(), std::vector<std::string>{"cmd=update_settings update settings"});
  // No setting changed, yet the file's bytes differ, because a save draws a new salt and nonce.
  EXPECT_NE(read_file(vault_path()), before);
}

TEST_F(SettingsTest, AFailedSaveChangesNothing) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  // Mounts the data folder over itself as read-only, so that writing the vault fails while the
  // session stays open. It lasts until the end of the test.
  auto read_only = test::ScopedMount::bind(data_dir(), true);
  ASSERT_TRUE(read_only.ok());
  EXPECT_EQ(update(R"({"lock_timeout_secs":600,"theme":"light"})"),
            "{\"err\":\"Serialization error: Read-only file system (os error 30)\"}");
  // The session must still show the defaults: a change that could not be saved may not remain in
  // memory either.
  const Answer a = run("get_settings");
  EXPECT_NE(a.json.find("\"lock_timeout_secs\":300,"), std::string::npos) << a.json;
  EXPECT_NE(a.json.find("\"theme\":\"dark\","), std::string::npos) << a.json;
}

TEST_F(SettingsTest, BothNeedAnOpenVault) {
  EXPECT_EQ(answer("lock"), kNull);
  trace.take();
  EXPECT_EQ(answer("get_settings"), "{\"err\":\"Vault is locked\"}");
  EXPECT_EQ(update(R"({"lock_timeout_secs":60})"), "{\"err\":\"Vault is locked\"}");
  // The refused update still leaves its trace line, while the refused read leaves none.
  EXPECT_EQ(trace.take(), std::vector<std::string>{"cmd=update_settings update settings"});
}

}  // namespace
}  // namespace quorix::commands
