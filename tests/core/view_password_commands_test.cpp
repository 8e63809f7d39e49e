/*
 * Drives the commands that set, verify and remove a view password, sending JSON requests and
 * comparing the answer texts whole. The fixture's helpers build the requests, so a test reads as a
 * sequence of calls on one vault. The state under test is the hash in the vault's settings: what a
 * call answers depends on which calls went before it. A vault has to be created or unlocked first,
 * otherwise requests that pass the early checks answer that it is locked.
 */
#include "commands/vault/view_password_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "commands/vault/password_rules.hpp"
#include "store/vault_store.hpp"
#include "fault_injection.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using namespace testing::answers;
using testing::json_text;
using testing::read_file;

// These two are expected even while no vault is open; the two after them are expected only once
// one is.
constexpr const char* kTooShort = "{\"err\":\"Serialization error: Password to reveal must be at least 6 characters\"}";
constexpr const char* kMismatch = "{\"err\":\"Serialization error: Passwords do not match\"}";
constexpr const char* kCurrentRequired = "{\"err\":\"Serialization error: Current password is required to change it\"}";
constexpr const char* kSameAsMaster =
    "{\"err\":\"Serialization error: Password to reveal must be different from your master password\"}";

class ViewPasswordTest : public testing::VaultCommandTest {
 protected:
  // `current` absent when not given; "null" is sent as JSON null.
  std::string set(std::optional<std::string> current, std::string_view next, std::string_view confirm) {
    // A current password spelled null cannot be sent through this helper, because that text always
    // becomes the bare JSON literal; with no value at all the key is left out.
    std::string request = "{";
    if (current) request += "\"current_password\":" + (*current == "null" ? *current : json_text(*current)) + ",";
    request += "\"new_password\":" + json_text(next) + ",\"confirm_password\":" + json_text(confirm) + "}";
    return answer("set_view_password", "{\"request\":" + request + "}");
  }
  // Confirms with the same text, for cases where a mismatch is not the point.
  std::string set(std::optional<std::string> current, std::string_view next) { return set(current, next, next); }
  std::string verify(std::string_view password) { return answer("verify_view_password", password_request(password)); }
  // Searches the answer's text for the exact key and value, so a missing key reads as false too.
  bool has_view_password() {
    return run("get_settings").json.find("\"has_view_password\":true") != std::string::npos;
  }
};

// No vault is created here, so a locked answer proves that the request got past the length and
// confirmation checks, and any other answer proves that those checks run first.
TEST_F(ViewPasswordTest, LengthAndConfirmationAreCheckedBeforeTheVault) {
  EXPECT_EQ(set(std::nullopt, "12345"), kTooShort);
  EXPECT_EQ(set(std::nullopt, "\xC3\xA9\xC3\xA9"), kTooShort);  // 4 bytes
  // The trailing space alone makes the two differ, so neither text is trimmed before they are
  // compared.
  EXPECT_EQ(set(std::nullopt, "reveal", "reveal "), kMismatch);
  EXPECT_EQ(set(std::nullopt, "123456"), kLocked);
  EXPECT_EQ(set(std::nullopt, "\xC3\xA9\xC3\xA9\xC3\xA9"), kLocked);  // three two-byte letters: 6 bytes pass
  EXPECT_EQ(answer("remove_view_password"), kLocked);
  EXPECT_EQ(verify("123456"), kLocked);
  EXPECT_TRUE(trace.take().empty()) << "none of the three writes a trace line";
}

TEST_F(ViewPasswordTest, SetChangeVerifyAndRemove) {
  create_vault("correct horse");
  // The rows run in order, each on the state the one before left. Row 3 stores reveal1; rows 6 to
  // 9 are refused, and row 10 still gives reveal1 as the current password, which shows that the
  // refusals changed nothing.
  const struct {
    std::optional<std::string> current;  // set_view_password's current password ("null": JSON null); none: verify
    std::string password;
    std::string confirm;
    const char* answer;
  } steps[] = {
      {std::nullopt, "", "", kFalse},  // nothing set: every text is false
      {std::nullopt, "reveal1", "", kFalse},
      {"wrong one", "reveal1", "reveal1", kNull},  // nothing set: the current password is not looked at
      {std::nullopt, "reveal1", "", kTrue},
      {std::nullopt, "reveal2", "", kFalse},
      {"", "reveal2", "reveal2", kInvalid},
      {"null", "reveal2", "reveal2", kCurrentRequired},
      {"wrong one", "reveal2", "reveal2", kInvalid},
      {"reveal1", "correct horse", "correct horse", kSameAsMaster},
      {"reveal1", "Correct horse", "Correct horse", kNull},  // differs from the master password in one byte
      {"Correct horse", "Correct horse", "Correct horse", kNull},  // the same again: a new hash all the same
      {"Correct horse", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", kNull},
      {std::nullopt, "\xC3\xA9\xC3\xA9\xC3\xA9", "", kTrue},
      {std::nullopt, "Correct horse", "", kFalse},
      {std::nullopt, "reveal1", "", kFalse},
  };
  // A row without a current password is a verify, so setting with the key absent cannot be written
  // in the table and follows the loop instead.
  for (const auto& s : steps) {
    if (s.current) {
      EXPECT_EQ(set(s.current, s.password, s.confirm), s.answer) << "set " << s.password;
    } else {
      EXPECT_EQ(verify(s.password), s.answer) << "verify " << s.password;
    }
  }
  EXPECT_EQ(set(std::nullopt, "reveal3"), kCurrentRequired) << "an absent key counts as not given";
  EXPECT_TRUE(has_view_password());

  EXPECT_EQ(answer("remove_view_password"), kNull);
  EXPECT_FALSE(has_view_password());
  EXPECT_EQ(verify("\xC3\xA9\xC3\xA9\xC3\xA9"), kFalse);
  // The settings do not change in the second removal, so only a difference in the file's bytes can
  // show that it was saved.
  const std::string before = read_file(vault_path());
  EXPECT_EQ(answer("remove_view_password"), kNull);  // nothing to remove: saved all the same
  EXPECT_NE(read_file(vault_path()), before);

  // With nothing set any current password is accepted, after a removal just as in a new vault.
  EXPECT_EQ(set("anything", "reveal4"), kNull);
  // Locking and unlocking makes the next verify depend on what was saved, not on what was in
  // memory.
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request("correct horse")), "{\"ok\":{\"ok\":true}}");
  EXPECT_EQ(verify("reveal4"), kTrue) << "the hash is saved with the vault";
  EXPECT_TRUE(trace.take() == (std::vector<std::string>{"cmd=lock lock requested", "cmd=unlock unlock requested"}));
}

TEST_F(ViewPasswordTest, AStoredHashThatCannotBeReadMatchesNothing) {
  // The vault is written through the store, not by the commands, so that its hash can be a text
  // that is no hash at all. The folder has to exist before the save.
  Vault vault;
  vault.settings.view_password_hash = "";
  fs::create_directories(data_dir());
  ASSERT_TRUE(store::save_vault(vault_path(), vault, password_bytes("correct horse"), 0));
  ASSERT_EQ(answer("unlock", password_request("correct horse")), "{\"ok\":{\"ok\":true}}");
  EXPECT_TRUE(has_view_password()) << "any stored text counts as set, the empty one too";
  // An unreadable hash answers with an error, unlike a wrong password or no password set, which
  // both answer false.
  EXPECT_EQ(verify(""), kInvalid);
  EXPECT_EQ(set("", "reveal1"), kInvalid);
  // Removal asks for no current password, so it works where no password can match, and a new one
  // can then be set.
  EXPECT_EQ(answer("remove_view_password"), kNull);
  EXPECT_EQ(set(std::nullopt, "reveal1"), kNull);
  EXPECT_EQ(verify("reveal1"), kTrue);
}

TEST_F(ViewPasswordTest, AFailedSaveLeavesTheViewPasswordAsItWas) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  create_vault("correct horse");
  // The folder becomes read-only only after the vault is created, since creating it has to write
  // there.
  auto read_only = test::ScopedMount::bind(data_dir(), true);
  ASSERT_TRUE(read_only.ok());
  EXPECT_EQ(set(std::nullopt, "reveal1"), "{\"err\":\"Serialization error: Read-only file system (os error 30)\"}");
  // The new hash must not stay in memory after the save fails: the settings and verify both still
  // answer as if nothing had been set.
  EXPECT_FALSE(has_view_password());
  EXPECT_EQ(verify("reveal1"), kFalse);
}

}  // namespace
}  // namespace quorix::commands
