// What work cut short or a partial restore leaves in the attachments folder, with the command driver as the
// program would run: the next unlock finishes adds and deletes that kills cut short, so the folder holds the files
// the records name and nothing else of ours; a file the vault just read does not name but another copy of it may
// is kept; and a new vault starts with an empty folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/attachment_store/attachment_save_steps.hpp"
#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "crypto_test_support.hpp"
#include "fault_injection.hpp"
#include "model/uuid.hpp"
#include "store/atomic_file.hpp"
#include "store/vault_store.hpp"
#include "text/base64.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kPassword = kDriverPassword;

bool acknowledged(const std::string& answer) { return answer.rfind("{\"ok\":", 0) == 0; }

// The id an answer of an add carries.
std::string added_id(const std::string& answer) { return answer.substr(std::string_view("{\"ok\":\"").size(), 36); }

std::string add_attachment_args(const std::string& entry_id, const fs::path& source) {
  return "{\"request\":{\"entry_id\":\"" + entry_id + "\",\"path\":\"" + source.string() + "\"}}";
}

std::string create_args() { return "{\"request\":{\"password\":\"" + std::string(kPassword) + "\"}}"; }

void write_file(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

class AttachmentLeftoversTest : public ::testing::Test {
 protected:
  fs::path data_dir() const { return root_.path() / config::kAppIdentifier; }
  fs::path attachments_dir() const { return data_dir() / "attachments"; }

  // The names of the entries in the attachments folder (none when there is no folder).
  std::set<std::string> attachment_folder() const {
    std::set<std::string> names;
    if (!fs::exists(attachments_dir())) return names;
    for (const auto& item : fs::directory_iterator(attachments_dir())) names.insert(item.path().filename().string());
    return names;
  }

  // `<id>.bin` for every attachment record of the vault file on disk.
  std::set<std::string> files_records_name() const {
    auto loaded = store::load_vault(data_dir() / "vault.bin", test::bytes(kPassword));
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().to_string());
    std::set<std::string> names;
    if (loaded) {
      for (const AttachmentMeta& meta : loaded->vault.attachments) {
        names.insert(commands::attachment_file_name(meta.id.to_string()));
      }
    }
    return names;
  }

  // A driver with the vault open and one entry in it; the entry's id.
  std::string open_with_entry(DriverProcess& driver) {
    EXPECT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
    const std::string added = driver.call("add_entry", add_entry_args("with files"));
    EXPECT_TRUE(acknowledged(added)) << added;
    return added_id(added);
  }

  test::TempDir root_;
};

// Each round starts an add or a delete and kills the process as soon as a file of it shows in the folder: an
// add's temporary file, an add's whole file waiting for its vault's save, or a deleted file set aside before the
// save. After every unlock the folder holds exactly the files the records name.
TEST_F(AttachmentLeftoversTest, KillsDuringAddsAndDeletesLeaveNoFileThatTheNextUnlockDoesNotSettle) {
  make_vault(data_dir(), kPassword);
  const fs::path large = root_.path() / "large.bin";
  write_file(large, std::string(8 << 20, 'q'));
  const fs::path small = root_.path() / "small.txt";
  write_file(small, "kept");

  std::string entry, kept;
  {
    DriverProcess driver(root_.path());
    entry = open_with_entry(driver);
    const std::string added = driver.call("add_attachment", add_attachment_args(entry, small));
    ASSERT_TRUE(acknowledged(added)) << added;
    kept = added_id(added);
  }

  enum class Cut { AddWhileWriting, AddBeforeItsName, DeleteWhileSaving };
  // How often a kill left a whole file waiting for a save: the unlock after it has something to settle.
  std::map<Cut, int> kills_that_left_a_waiting_file;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const Cut cut = static_cast<Cut>(round % 3);
    DriverProcess driver(root_.path());
    ASSERT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
    ASSERT_EQ(attachment_folder(), files_records_name());
    std::string command = "add_attachment", args = add_attachment_args(entry, large);
    if (cut == Cut::DeleteWhileSaving) {
      const std::string added = driver.call("add_attachment", add_attachment_args(entry, small));
      ASSERT_TRUE(acknowledged(added)) << added;
      command = "delete_attachment";
      args = "{\"id\":\"" + added_id(added) + "\"}";
    }
    const std::set<std::string> before = attachment_folder();
    // Sent without waiting for its answer: the process is killed while it works.
    (void)driver.call_within(0ms, command, args);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (bool seen = false; !seen && std::chrono::steady_clock::now() < deadline;) {
      for (const std::string& name : attachment_folder()) {
        const bool temporary = store::replacement_temp_target(name).has_value();
        if (!before.contains(name) && (cut == Cut::AddWhileWriting) == temporary) seen = true;
      }
      if (!seen) std::this_thread::sleep_for(1ms);
    }
    driver.kill();
    for (const std::string& name : attachment_folder()) {
      if (name.ends_with(".unsaved") || name.ends_with(".deleted")) ++kills_that_left_a_waiting_file[cut];
    }
  }
  // Every add and delete whose file was seen waiting was killed before its save had finished with it.
  EXPECT_GT(kills_that_left_a_waiting_file[Cut::AddBeforeItsName], 0);
  EXPECT_GT(kills_that_left_a_waiting_file[Cut::DeleteWhileSaving], 0);

  DriverProcess last(root_.path());
  ASSERT_EQ(last.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), files_records_name());
  EXPECT_TRUE(files_records_name().contains(commands::attachment_file_name(kept)));
  for (const std::string& name : files_records_name()) {
    const std::string id = name.substr(0, 36);
    EXPECT_TRUE(acknowledged(last.call("get_attachment", "{\"id\":\"" + id + "\"}"))) << id;
  }
  EXPECT_EQ(last.call("get_attachment", "{\"id\":\"" + kept + "\"}"), "{\"ok\":\"a2VwdA==\"}");
}

// A `vault.bin` older than the folder (restored alone, or delivered late by a file-sync tool) does not name the
// newer attachments: unlocking it and working in it keeps their files, and with the newer `vault.bin` back they
// open as they were.
TEST_F(AttachmentLeftoversTest, AnOlderVaultUnlockedInANewerFolderKeepsTheNewerAttachments) {
  make_vault(data_dir(), kPassword);
  const fs::path older_copy = root_.path() / "older-vault.bin";
  const fs::path newer_copy = root_.path() / "newer-vault.bin";
  std::string newer_contents;
  for (int i = 0; i < 3000; ++i) newer_contents += static_cast<char>(i * 7 % 256);
  const fs::path newer_source = root_.path() / "newer.bin";
  write_file(newer_source, newer_contents);
  const fs::path older_source = root_.path() / "older.txt";
  write_file(older_source, "older");

  std::string older, newer;
  {
    DriverProcess driver(root_.path());
    const std::string entry = open_with_entry(driver);
    older = added_id(driver.call("add_attachment", add_attachment_args(entry, older_source)));
    fs::copy_file(data_dir() / "vault.bin", older_copy);
    const std::string added = driver.call("add_attachment", add_attachment_args(entry, newer_source));
    ASSERT_TRUE(acknowledged(added)) << added;
    newer = added_id(added);
    fs::copy_file(data_dir() / "vault.bin", newer_copy);
  }

  fs::copy_file(older_copy, data_dir() / "vault.bin", fs::copy_options::overwrite_existing);
  {
    DriverProcess driver(root_.path());
    ASSERT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
    EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + newer + "\"}"), "{\"err\":\"Item not found\"}");
    EXPECT_EQ(driver.call("delete_attachment", "{\"id\":\"" + newer + "\"}"), "{\"ok\":null}");
    EXPECT_TRUE(acknowledged(driver.call("add_entry", add_entry_args("written by the older vault"))));
    EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + older + "\"}"), "{\"ok\":\"b2xkZXI=\"}");
  }
  EXPECT_TRUE(attachment_folder().contains(commands::attachment_file_name(newer)));

  fs::copy_file(newer_copy, data_dir() / "vault.bin", fs::copy_options::overwrite_existing);
  DriverProcess driver(root_.path());
  ASSERT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + newer + "\"}"),
            "{\"ok\":\"" + base64_encode(test::bytes(newer_contents)) + "\"}");
  EXPECT_EQ(attachment_folder(), files_records_name());
}

// The unlock's rule as the program applies it, on a folder laid out by hand: waiting files settle by the vault
// just read, whole files stay whatever it names, a link at an attachment name it does not name is removed (never
// followed), and anything not named like an attachment file stays. An unlock in a process that already held the
// folder settles nothing: the session it replaces may be what the files wait for.
TEST_F(AttachmentLeftoversTest, AnUnlockSettlesWaitingFilesAndKeepsEveryWholeOne) {
  make_vault(data_dir(), kPassword);
  const fs::path source = root_.path() / "page.txt";
  write_file(source, "a page");
  const fs::path outside = root_.path() / "outside.txt";
  write_file(outside, "not ours");

  DriverProcess driver(root_.path());
  const std::string entry = open_with_entry(driver);
  std::string named[2];
  for (std::string& id : named) {
    const std::string added = driver.call("add_attachment", add_attachment_args(entry, source));
    ASSERT_TRUE(acknowledged(added)) << added;
    id = added_id(added);
  }
  // The second attachment's file as a delete cut short before its save leaves it.
  fs::rename(attachments_dir() / commands::attachment_file_name(named[1]),
             attachments_dir() / commands::set_aside_name(commands::attachment_file_name(named[1])));

  const auto unnamed = [] { return Uuid::generate_v4().to_string(); };
  write_file(attachments_dir() / commands::attachment_unsaved_name(unnamed()), "never saved");
  write_file(attachments_dir() / commands::set_aside_name(commands::attachment_file_name(unnamed())),
             "deleted and saved");
  fs::create_symlink(outside, attachments_dir() / commands::attachment_file_name(unnamed()));
  const std::set<std::string> whole = {commands::attachment_file_name(unnamed()),
                                       commands::attachment_pending_name(unnamed())};
  for (const std::string& name : whole) write_file(attachments_dir() / name, "named by another copy");
  const std::string folder_at_a_file_name = commands::attachment_file_name(unnamed());
  fs::create_directory(attachments_dir() / folder_at_a_file_name);
  write_file(attachments_dir() / "notes.txt", "the user's own");

  std::set<std::string> stays = whole;
  stays.insert({commands::attachment_file_name(named[0]), commands::attachment_file_name(named[1]), "notes.txt",
                folder_at_a_file_name});
  const std::set<std::string> laid_out = attachment_folder();
  EXPECT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), laid_out) << "the folder was held by this process already";

  EXPECT_EQ(driver.call("lock", "{}"), "{\"ok\":null}");
  EXPECT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), stays);
  EXPECT_TRUE(fs::exists(outside));
  for (const std::string& id : named) {
    EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + id + "\"}"), "{\"ok\":\"YSBwYWdl\"}");
  }
}

// An erase removes the vault file first and its attachment files after it; one cut short in between leaves the
// files with no vault. A vault created there starts with none of them, temporary and re-encrypted files included.
TEST_F(AttachmentLeftoversTest, ANewVaultWhereAnEraseWasCutShortStartsWithNoAttachmentFiles) {
  make_vault(data_dir(), kPassword);
  const fs::path source = root_.path() / "page.txt";
  write_file(source, "a page");
  {
    DriverProcess driver(root_.path());
    const std::string entry = open_with_entry(driver);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(acknowledged(driver.call("add_attachment", add_attachment_args(entry, source))));
    driver.kill();
  }
  fs::remove(data_dir() / "vault.bin");
  const std::string cut_short = commands::attachment_file_name(Uuid::generate_v4().to_string());
  write_file(attachments_dir() / store::replacement_temp_name(cut_short), "cut short");
  write_file(attachments_dir() / commands::attachment_pending_name(Uuid::generate_v4().to_string()), "staged");
  ASSERT_EQ(attachment_folder().size(), 5u);

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("create_vault", create_args()), kOk);
  EXPECT_EQ(attachment_folder(), std::set<std::string>{});
  const std::string added = driver.call("add_entry", add_entry_args("new"));
  ASSERT_TRUE(acknowledged(added));
  ASSERT_TRUE(acknowledged(driver.call("add_attachment", add_attachment_args(added_id(added), source))));
  EXPECT_EQ(attachment_folder(), files_records_name());
}

// What cannot be removed is reported as what it is, and no vault is made: a new vault must not start beside an old
// one's files.
TEST_F(AttachmentLeftoversTest, ANewVaultIsRefusedClearlyWhileTheOldFilesCannotBeRemoved) {
  fs::create_directories(attachments_dir() / "kept-folder" / "empty");
  write_file(attachments_dir() / "kept-folder" / "inside.txt", "x");
  write_file(attachments_dir() / commands::attachment_file_name(Uuid::generate_v4().to_string()), "sealed");

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("create_vault", create_args()),
            "{\"err\":\"Serialization error: Cannot remove what an earlier vault left: the folder "
            "attachments/kept-folder\"}");
  EXPECT_FALSE(fs::exists(data_dir() / "vault.bin"));
  EXPECT_EQ(driver.call("is_unlocked", "{}"), "{\"ok\":false}");
  EXPECT_EQ(attachment_folder(), std::set<std::string>{"kept-folder"});

  fs::remove(attachments_dir() / "kept-folder" / "inside.txt");
  EXPECT_EQ(driver.call("create_vault", create_args()), kOk);
  EXPECT_FALSE(fs::exists(attachments_dir()));
}

// Folders that hold nothing but empty folders are no earlier vault's files: a first start over them makes its vault.
TEST_F(AttachmentLeftoversTest, ANewVaultIsMadeWhereTheAttachmentsFolderHoldsOnlyEmptyFolders) {
  fs::create_directories(attachments_dir() / "empty");
  fs::create_directories(attachments_dir() / "nested" / "deeper" / "deepest");

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("create_vault", create_args()), kOk);
  EXPECT_FALSE(fs::exists(attachments_dir()));
  const std::string added = driver.call("add_entry", add_entry_args("first"));
  ASSERT_TRUE(acknowledged(added)) << added;
  const fs::path source = root_.path() / "page.txt";
  write_file(source, "a page");
  ASSERT_TRUE(acknowledged(driver.call("add_attachment", add_attachment_args(added_id(added), source))));
  EXPECT_EQ(attachment_folder(), files_records_name());
}

// An attachments folder that is a mount point cannot be removed: emptied (its empty folders too), it is kept and
// used, and an erase that empties it again reports nothing left.
TEST_F(AttachmentLeftoversTest, AnEmptyAttachmentsFolderThatCannotBeRemovedIsKeptAndUsed) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  fs::create_directories(attachments_dir() / "empty");
  auto mounted = test::ScopedMount::bind(attachments_dir(), false);
  ASSERT_TRUE(mounted.ok());

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("create_vault", create_args()), kOk);
  EXPECT_EQ(attachment_folder(), std::set<std::string>{});
  const std::string added = driver.call("add_entry", add_entry_args("first"));
  ASSERT_TRUE(acknowledged(added)) << added;
  const fs::path source = root_.path() / "page.txt";
  write_file(source, "a page");
  const std::string attachment = driver.call("add_attachment", add_attachment_args(added_id(added), source));
  ASSERT_TRUE(acknowledged(attachment)) << attachment;
  EXPECT_EQ(attachment_folder(), files_records_name());
  EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + added_id(attachment) + "\"}"), "{\"ok\":\"YSBwYWdl\"}");

  EXPECT_EQ(driver.call("erase_vault", create_args()), "{\"ok\":null}");
  EXPECT_TRUE(fs::is_directory(attachments_dir()));
  EXPECT_EQ(attachment_folder(), std::set<std::string>{});
}

}  // namespace
}  // namespace quorix::test_support
