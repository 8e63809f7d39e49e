// What work cut short leaves in the attachments folder, with the command driver as the program would run: the
// files of adds killed before their vault was saved go at the next unlock, which keeps every file a record names
// and nothing else of ours; and a new vault made where an erase was cut short starts with an empty folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "crypto_test_support.hpp"
#include "model/uuid.hpp"
#include "store/atomic_file.hpp"
#include "store/vault_store.hpp"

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

// Each round starts an add of a large file and kills the process as soon as a file of that add shows in the
// folder: under its temporary name, or under its final name while the vault that would list it is being saved.
TEST_F(AttachmentLeftoversTest, KillsDuringAddsLeaveNoFileThatTheNextUnlockDoesNotClear) {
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

  int orphans_seen = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    DriverProcess driver(root_.path());
    ASSERT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
    const std::set<std::string> before = attachment_folder();
    const bool at_final_name = round % 2 == 1;
    // Sent without waiting for its answer: the process is killed while it works.
    (void)driver.call_within(0ms, "add_attachment", add_attachment_args(entry, large));
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (bool seen = false; !seen && std::chrono::steady_clock::now() < deadline;) {
      for (const std::string& name : attachment_folder()) {
        const bool temporary = store::replacement_temp_target(name).has_value();
        if (!before.contains(name) && (at_final_name ? !temporary : temporary)) seen = true;
      }
      if (!seen) std::this_thread::sleep_for(1ms);
    }
    driver.kill();
    const std::set<std::string> named = files_records_name();
    for (const std::string& name : attachment_folder()) {
      if (!named.contains(name) && !store::replacement_temp_target(name)) ++orphans_seen;
    }
  }
  // Each unlock clears what the kill before it left; the count tells how often a kill fell in that window.
  std::cout << "whole files no record named, left by 12 kills: " << orphans_seen << "\n";

  DriverProcess last(root_.path());
  ASSERT_EQ(last.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), files_records_name());
  EXPECT_TRUE(files_records_name().contains(commands::attachment_file_name(kept)));
  EXPECT_EQ(last.call("get_attachment", "{\"id\":\"" + kept + "\"}"), "{\"ok\":\"a2VwdA==\"}");
}

// The rule itself, on a folder laid out by hand: the files of attachments no record names go, whatever their
// kind (a link is removed, never followed); a record's file and its re-encrypted copy stay, and so does anything
// not named like an attachment file. An unlock in a process that already held the folder clears nothing: the
// session it replaces may have named those files.
TEST_F(AttachmentLeftoversTest, AnUnlockRemovesOnlyTheFilesNoRecordNames) {
  make_vault(data_dir(), kPassword);
  const fs::path source = root_.path() / "page.txt";
  write_file(source, "a page");
  const fs::path outside = root_.path() / "outside.txt";
  write_file(outside, "not ours");

  DriverProcess driver(root_.path());
  const std::string entry = open_with_entry(driver);
  const std::string added = driver.call("add_attachment", add_attachment_args(entry, source));
  ASSERT_TRUE(acknowledged(added)) << added;
  const std::string named = added_id(added);

  const auto unnamed = [] { return Uuid::generate_v4().to_string(); };
  const std::set<std::string> orphans = {commands::attachment_file_name(unnamed()),
                                         commands::attachment_pending_name(unnamed()),
                                         commands::attachment_file_name(unnamed())};
  auto orphan = orphans.begin();
  write_file(attachments_dir() / *orphan++, "sealed once");
  write_file(attachments_dir() / *orphan++, "sealed again");
  fs::create_symlink(outside, attachments_dir() / *orphan++);
  const std::string folder_at_a_file_name = commands::attachment_file_name(unnamed());
  const std::set<std::string> stays = {commands::attachment_file_name(named),
                                              commands::attachment_pending_name(named), "notes.txt",
                                              folder_at_a_file_name};
  write_file(attachments_dir() / commands::attachment_pending_name(named), "left by a change of password");
  write_file(attachments_dir() / "notes.txt", "the user's own");
  fs::create_directory(attachments_dir() / folder_at_a_file_name);

  std::set<std::string> everything = stays;
  everything.insert(orphans.begin(), orphans.end());
  ASSERT_EQ(attachment_folder(), everything);
  EXPECT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), everything) << "the folder was held by this process already";

  EXPECT_EQ(driver.call("lock", "{}"), "{\"ok\":null}");
  EXPECT_EQ(driver.call("unlock", unlock_args(kPassword)), kOk);
  EXPECT_EQ(attachment_folder(), stays);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_EQ(driver.call("get_attachment", "{\"id\":\"" + named + "\"}"), "{\"ok\":\"YSBwYWdl\"}");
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

// What cannot be removed is reported and no vault is made: a new vault must not start beside an old one's files.
TEST_F(AttachmentLeftoversTest, ANewVaultIsRefusedClearlyWhileTheOldFilesCannotBeRemoved) {
  fs::create_directories(attachments_dir() / "kept-folder");
  write_file(attachments_dir() / "kept-folder" / "inside.txt", "x");
  write_file(attachments_dir() / commands::attachment_file_name(Uuid::generate_v4().to_string()), "sealed");

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("create_vault", create_args()),
            "{\"err\":\"Serialization error: Cannot remove the files an earlier vault left: attachments/kept-folder\"}");
  EXPECT_FALSE(fs::exists(data_dir() / "vault.bin"));
  EXPECT_EQ(driver.call("is_unlocked", "{}"), "{\"ok\":false}");
  EXPECT_EQ(attachment_folder(), std::set<std::string>{"kept-folder"});

  fs::remove_all(attachments_dir() / "kept-folder");
  EXPECT_EQ(driver.call("create_vault", create_args()), kOk);
  EXPECT_FALSE(fs::exists(attachments_dir()));
}

}  // namespace
}  // namespace quorix::test_support
