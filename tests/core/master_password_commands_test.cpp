/*
 * Runs the commands that verify or change the master password and those that reset or erase the
 * vault, and compares their answers, the files on disk and the trace lines. Most checks follow the
 * same path: create or write a vault, unlock it, call a command, then lock and unlock to see what
 * was really saved. Changing the password also seals the attachments again, so a second fixture
 * prepares attachments and opens them with the old and the new key. Some failures are forced
 * through mounts or a folder in place of the vault file.
 */
#include "commands/vault/master_password_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/vault/password_rules.hpp"
#include "store/attachment_key.hpp"
#include "crypto/random.hpp"
#include "store/vault_store.hpp"
#include "fault_injection.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using namespace testing::answers;
using testing::json_text;
using testing::read_file;
using testing::write_file;


class MasterPasswordTest : public testing::VaultCommandTest {
 protected:
  static std::string change_request(std::string_view current, std::string_view next) {
    return "{\"request\":{\"current_password\":" + json_text(current) + ",\"new_password\":" + json_text(next) + "}}";
  }
  std::string change(std::string_view current, std::string_view next) {
    return answer("change_master_password", change_request(current, next));
  }
  std::string verify(std::string_view password) { return answer("verify_master_password", password_request(password)); }
};

TEST_F(MasterPasswordTest, VerifyComparesBytesExactly) {
  // Without an open vault there is nothing to compare with, so the answer is an error and not
  // false.
  EXPECT_EQ(verify("correct horse"), kLocked);
  create_vault("correct horse");
  const struct {
    const char* password;
    const char* answer;
  } cases[] = {
      {"correct horse", kTrue}, {"correct horse ", kFalse}, {"Correct horse", kFalse},
      {"correct hors", kFalse}, {"", kFalse},
  };
  for (const auto& c : cases) EXPECT_EQ(verify(c.password), c.answer) << c.password;
}

// Length is counted in bytes: four two-byte letters make 8 and pass, while "seven77" has 7. The
// upper limit of 512 is tried on both sides. With no vault open, the "locked" answer shows that a
// length was accepted.
TEST_F(MasterPasswordTest, NewPasswordLengthIsCheckedBeforeAnythingElse) {
  const std::string too_short = "{\"err\":\"Serialization error: New password must be at least 8 characters\"}";
  const std::string too_long = "{\"err\":\"Serialization error: Password too long\"}";
  const struct {
    std::string next;
    std::string answer;
  } cases[] = {
      {"seven77", too_short},
      {std::string(513, 'n'), too_long},
      {"eight888", kLocked},  // the length passes; then there is no vault to change
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", kLocked},
      {std::string(512, 'n'), kLocked},
  };
  for (const auto& c : cases) EXPECT_EQ(change("whatever", c.next), c.answer) << c.next.size();
  // One line for each call, even the refused ones: the request is traced before the length is
  // checked.
  EXPECT_EQ(trace.take(), std::vector<std::string>(std::size(cases),
                                                   "cmd=change_master_password change password requested"));

  create_vault("correct horse");
  EXPECT_EQ(change("wrong horse", "seven77"), too_short) << "also with a wrong current password";
  // With a good length the current password is looked at next, and a wrong one leaves the old
  // password in force.
  EXPECT_EQ(change("wrong horse", "new horse!"), kInvalid);
  EXPECT_EQ(verify("correct horse"), kTrue);
}

TEST_F(MasterPasswordTest, AChangedPasswordIsTheOnlyOneThatUnlocks) {
  create_vault("correct horse");
  const std::string before = read_file(vault_path());
  EXPECT_EQ(change("correct horse", "correct horse"), kNull);  // the same password: saved again all the same
  // The bytes on disk must differ even though password and content are the same, which proves that
  // a save took place.
  EXPECT_NE(read_file(vault_path()), before);
  EXPECT_EQ(change("correct horse", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), kNull);
  EXPECT_EQ(verify("correct horse"), kFalse);
  EXPECT_EQ(verify("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), kTrue);
  // Verify asks the open session; only a lock and a new unlock show which password the file takes.
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request("correct horse")), kInvalid);
  EXPECT_EQ(answer("unlock", password_request("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")), kOk);
}

// A vault with three attachments, written the way the attachment commands write them: records in the vault,
// files sealed under the attachment key of the master password.
class AttachmentRekeyCommandTest : public MasterPasswordTest {
 protected:
  static constexpr const char* kOld = "old master password";
  static constexpr const char* kNew = "new master password";
  // The position in this list ties a content to its id, so ids must be filled in the same order.
  const std::vector<std::string> contents = {"first attachment", std::string(70000, '\x01'), "third"};
  std::vector<std::string> ids;
  std::vector<std::uint8_t> salt;
  std::optional<crypto::SecretKey> old_key, new_key;  // each derived once: a derivation is the slow part

  // The salt must be drawn first, because key_for reads it, and it must be stored in the vault
  // settings, because the commands derive the attachment key from it there.
  void SetUp() override {
    const auto drawn = crypto::random_array<crypto::kSaltSize>();
    salt.assign(drawn.begin(), drawn.end());
    Vault vault;
    vault.settings.attachment_salt = salt;
    const Uuid entry = Uuid::generate_v4();
    fs::create_directories(attachments_dir());
    old_key = key_for(kOld);
    new_key = key_for(kNew);
    for (const std::string& content : contents) {
      const Uuid id = Uuid::generate_v4();
      ids.push_back(id.to_string());
      // The record and the file name share one id; that is how the attachment is found later.
      vault.attachments.push_back(AttachmentMeta{id, entry, "file.txt", content.size(), UtcTime::now()});
      auto file = seal_attachment(password_bytes(content), old_key->span());
      ASSERT_TRUE(file.has_value());
      write_file(attachments_dir() / attachment_file_name(ids.back()),
                 std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    }
    // The level must be the one key_for uses, or the commands would derive another attachment key
    // than the one the files are sealed under.
    ASSERT_TRUE(store::save_vault(vault_path(), vault, password_bytes(kOld), crypto::kNewVaultKdfLevel));
    ASSERT_EQ(answer("unlock", password_request(kOld)), kOk);
  }

  fs::path attachments_dir() const { return data_dir() / "attachments"; }

  crypto::SecretKey key_for(std::string_view password) const {
    return store::derive_attachment_key(password_bytes(password), std::span<const std::uint8_t>(salt),
                                         crypto::kNewVaultKdfLevel)
        .value();
  }

  // Whether every attachment opens under `key` with its contents, and no `.new` is left.
  void expect_attachments_open_with(const crypto::SecretKey& key) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_FALSE(fs::exists(attachments_dir() / attachment_pending_name(ids[i])));
      auto plain = read_attachment(test::open_folder(attachments_dir()), ids[i], key.span());
      ASSERT_TRUE(plain.has_value()) << i << ": " << plain.error().to_string();
      EXPECT_EQ(std::string(plain->span().begin(), plain->span().end()), contents[i]);
    }
  }
};

TEST_F(AttachmentRekeyCommandTest, AttachmentsFollowTheNewPassword) {
  EXPECT_EQ(change(kOld, kNew), kNull);
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request(kNew)), kOk);
  expect_attachments_open_with(*new_key);
  // A key that does not fit is reported as a damaged vault.
  EXPECT_EQ(read_attachment(test::open_folder(attachments_dir()), ids[0], old_key->span()).error(), AppError::vault_corrupted());
}

TEST_F(AttachmentRekeyCommandTest, AFailedSaveKeepsTheOldPasswordAndTheAttachments) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  {
    // The data folder read-only, its attachments folder writable: the attachments are sealed again under the
    // new key, then the vault's save fails.
    auto read_only = test::ScopedMount::bind(data_dir(), true);
    // The order matters: this mount lies inside the read-only one and must come after it. Both are
    // undone in reverse order at the end of the block.
    auto writable = test::ScopedMount::bind(attachments_dir(), false);
    ASSERT_TRUE(read_only.ok() && writable.ok());
    EXPECT_EQ(change(kOld, kNew), "{\"err\":\"Serialization error: Read-only file system (os error 30)\"}");
    // The open session must still hold the old password, or its next save would go out under one
    // the user was told had failed.
    EXPECT_EQ(verify(kOld), kTrue);
    EXPECT_EQ(verify(kNew), kFalse);
    expect_attachments_open_with(*old_key);
    for (const auto& file : fs::directory_iterator(attachments_dir())) {
      EXPECT_EQ(file.path().extension(), ".bin") << file.path();  // no `.new` and no temporary file is left
    }
  }

  // The mounts are gone by now, so this checks the file itself: it was never changed to the new
  // password.
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request(kNew)), kInvalid);
  EXPECT_EQ(answer("unlock", password_request(kOld)), kOk);
  expect_attachments_open_with(*old_key);
}

// Covers reset in three states: no vault at all, a locked vault with attachments, and an open
// vault.
TEST_F(MasterPasswordTest, ResetRemovesTheVaultAndItsAttachmentsAndAsksForNothing) {
  EXPECT_EQ(answer("reset_vault"), kNull);  // nothing open, nothing there
  create_vault("correct horse");
  fs::create_directories(data_dir() / "attachments");
  write_file(data_dir() / "attachments" / "0b6f5e2a-6c43-4bd4-9c11-5e6d9b2f4a10.bin", "x");
  write_file(data_dir() / "attachments" / "0b6f5e2a-6c43-4bd4-9c11-5e6d9b2f4a10.new", "x");
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("reset_vault"), kNull);  // nothing open, a file there
  EXPECT_FALSE(fs::exists(vault_path()));
  EXPECT_FALSE(fs::exists(data_dir() / "attachments"));
  create_vault("correct horse");
  // Throws away the lines from creating the vault, so that those below come from the reset alone.
  trace.take();
  EXPECT_EQ(answer("reset_vault"), kNull);  // open
  // Resetting an open vault leaves the trace line of a lock and none of its own.
  EXPECT_EQ(trace.take(), std::vector<std::string>{"cmd=lock lock requested"});
  EXPECT_EQ(answer("is_unlocked"), kFalse);
  EXPECT_EQ(answer("vault_exists"), kFalse);
}

TEST_F(MasterPasswordTest, EraseWantsTheMasterPasswordAgain) {
  EXPECT_EQ(answer("erase_vault", password_request("correct horse")), kLocked);
  create_vault("correct horse");
  EXPECT_EQ(answer("lock"), kNull);
  // The right password is not enough: the vault must be open, and being locked is answered like
  // having no vault.
  EXPECT_EQ(answer("erase_vault", password_request("correct horse")), kLocked);
  EXPECT_TRUE(fs::exists(vault_path())) << "nothing is deleted while locked";

  EXPECT_EQ(answer("unlock", password_request("correct horse")), kOk);
  fs::create_directories(data_dir() / "attachments");
  write_file(data_dir() / "attachments" / "0b6f5e2a-6c43-4bd4-9c11-5e6d9b2f4a10.bin", "x");
  trace.take();
  // One extra blank makes the password wrong. The refusal must leave both the session and the file
  // as they were.
  EXPECT_EQ(answer("erase_vault", password_request("correct horse ")), kInvalid);
  EXPECT_EQ(answer("is_unlocked"), kTrue);
  EXPECT_TRUE(fs::exists(vault_path()));
  EXPECT_EQ(answer("erase_vault", password_request("correct horse")), kNull);
  EXPECT_EQ(answer("is_unlocked"), kFalse);
  EXPECT_EQ(answer("vault_exists"), kFalse);
  EXPECT_FALSE(fs::exists(data_dir() / "attachments"));
  EXPECT_TRUE(trace.take().empty()) << "erase writes no trace line";
}

// Once the vault file is gone the erase has happened: what then cannot be removed of the attachments is named in
// the answer, and everything else is removed all the same.
TEST_F(MasterPasswordTest, AnAttachmentThatCannotBeRemovedIsReportedAndTheEraseCounts) {
  // Erase and reset must treat leftovers alike, so both go through the same steps.
  for (const bool erase : {true, false}) {
    create_vault("correct horse");
    const fs::path attachments = data_dir() / "attachments";
    fs::create_directories(attachments / "a folder");
    write_file(attachments / "a folder" / "the user's own.txt", "y");  // a folder with a file in it is kept
    write_file(attachments / "0b6f5e2a-6c43-4bd4-9c11-5e6d9b2f4a10.bin", "x");
    const std::string answered =
        erase ? answer("erase_vault", password_request("correct horse")) : answer("reset_vault");
    // The leftover is named relative to the data folder. The answer is still "ok", because the
    // vault itself is gone.
    EXPECT_EQ(answered, "{\"ok\":{\"files_not_removed\":[\"attachments/a folder\"]}}") << erase;
    EXPECT_EQ(answer("is_unlocked"), kFalse);
    EXPECT_FALSE(fs::exists(vault_path()));
    EXPECT_FALSE(fs::exists(attachments / "0b6f5e2a-6c43-4bd4-9c11-5e6d9b2f4a10.bin"));
    // The kept folder would otherwise still be there in the second round.
    fs::remove_all(attachments);
  }
}

TEST_F(MasterPasswordTest, AFailedDeletionIsReportedAfterTheSessionHasEnded) {
  create_vault("correct horse");
  // A vault path that is a non-empty folder cannot be unlinked.
  fs::remove(vault_path());
  // The session stays open while its file is replaced, so the password check still succeeds and
  // the failure comes from the deletion.
  fs::create_directories(vault_path() / "inside");
  EXPECT_EQ(answer("erase_vault", password_request("correct horse")),
            "{\"err\":\"Serialization error: Is a directory (os error 21)\"}");
  // The session is closed even though the deletion failed, so the error does not mean that the
  // vault is still open.
  EXPECT_EQ(answer("is_unlocked"), kFalse);
  EXPECT_TRUE(fs::exists(vault_path()));
}

}  // namespace
}  // namespace quorix::commands
