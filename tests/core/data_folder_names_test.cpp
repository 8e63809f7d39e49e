// Two processes, each a command driver as the program would be, while the names leading to a data folder change
// under them: a folder link re-pointed, the folder renamed or deleted, files in it removed. The process that
// holds a folder saves only into that folder, nobody else gets it meanwhile, every acknowledged add is in the
// vault it was made in, and each vault opens with its own password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "core/fault_injection.hpp"
#include "store/vault_store.hpp"
#include "crypto_test_support.hpp"
#include "model/vault.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;

bool acknowledged(const std::string& answer) { return answer.rfind("{\"ok\":", 0) == 0; }

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string export_args(const fs::path& path) {
  return "{\"path\":\"" + path.string() + "\",\"contents\":\"{\\\"entries\\\":[]}\"}";
}

constexpr const char* kOwnFolder = "{\"err\":\"Serialization error: Cannot export into the vault's own folder\"}";

class DataFolderNamesTest : public ::testing::Test {
 protected:
  fs::path data_dir() const { return root_.path() / config::kAppIdentifier; }
  test::TempDir root_;
};

TEST_F(DataFolderNamesTest, RemovingFilesBesideTheVaultLetsNoSecondProcessIn) {
  make_vault(data_dir(), "first password");
  DriverProcess first(root_.path());
  DriverProcess second(root_.path());
  ASSERT_EQ(first.call("unlock", unlock_args("first password")), kOk);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("one"))));
  // Everything in the folder but the vault file goes, a lock file of any kind included.
  for (const auto& item : fs::directory_iterator(data_dir())) {
    if (item.path().filename() != "vault.bin") fs::remove_all(item.path());
  }
  EXPECT_EQ(second.call("unlock", unlock_args("first password")), kInUse);
  EXPECT_EQ(second.call("reset_vault", "{}"), kInUse);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("two"))));
  EXPECT_EQ(titles_in(data_dir(), "first password"), (std::multiset<std::string>{"one", "two"}));
}

TEST_F(DataFolderNamesTest, ARepointedFolderLinkLeavesEachProcessInItsOwnVault) {
  const fs::path first_folder = root_.path() / "first";
  const fs::path second_folder = root_.path() / "second";
  make_vault(first_folder, "first password");
  make_vault(second_folder, "second password");
  fs::create_directory_symlink(first_folder, data_dir());
  const fs::path attachment = root_.path() / "page.txt";
  { std::ofstream(attachment) << "a page"; }

  DriverProcess first(root_.path());
  ASSERT_EQ(first.call("unlock", unlock_args("first password")), kOk);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("first-1"))));

  fs::remove(data_dir());
  fs::create_directory_symlink(second_folder, data_dir());
  DriverProcess second(root_.path());
  ASSERT_EQ(second.call("unlock", unlock_args("second password")), kOk);
  ASSERT_TRUE(acknowledged(second.call("add_entry", add_entry_args("second-1"))));
  const std::string added = first.call("add_entry", add_entry_args("first-2"));
  ASSERT_TRUE(acknowledged(added)) << added;
  ASSERT_TRUE(acknowledged(second.call("add_entry", add_entry_args("second-2"))));
  // An attachment of the first process goes with its vault too.
  const std::string id = added.substr(std::string_view("{\"ok\":\"").size(), 36);
  ASSERT_TRUE(acknowledged(first.call("add_attachment", "{\"request\":{\"entry_id\":\"" + id + "\",\"path\":\"" +
                                                            attachment.string() + "\"}}")));

  // The first folder stays held, whatever name leads to it.
  const fs::path other_root = root_.path() / "other";
  fs::create_directory(other_root);
  fs::create_directory_symlink(first_folder, other_root / config::kAppIdentifier);
  DriverProcess third(other_root);
  EXPECT_EQ(third.call("unlock", unlock_args("first password")), kInUse);

  EXPECT_EQ(titles_in(first_folder, "first password"), (std::multiset<std::string>{"first-1", "first-2"}));
  EXPECT_EQ(titles_in(second_folder, "second password"), (std::multiset<std::string>{"second-1", "second-2"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(first_folder / "attachments"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(second_folder / "attachments") && !fs::is_empty(second_folder / "attachments"));
}

TEST_F(DataFolderNamesTest, ARenamedFolderKeepsItsVaultAndANewFolderAtTheNameIsAnother) {
  make_vault(data_dir(), "first password");
  DriverProcess first(root_.path());
  ASSERT_EQ(first.call("unlock", unlock_args("first password")), kOk);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("first-1"))));

  const fs::path moved = root_.path() / "moved";
  fs::rename(data_dir(), moved);
  make_vault(data_dir(), "second password");
  DriverProcess second(root_.path());
  ASSERT_EQ(second.call("unlock", unlock_args("second password")), kOk);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("first-2"))));
  ASSERT_TRUE(acknowledged(second.call("add_entry", add_entry_args("second-1"))));

  EXPECT_EQ(titles_in(moved, "first password"), (std::multiset<std::string>{"first-1", "first-2"}));
  EXPECT_EQ(titles_in(data_dir(), "second password"), (std::multiset<std::string>{"second-1"}));
}

// The folder a session holds is protected from an export by what it is, not by the name it had when it was
// opened: after a rename, every way of naming it (its new name, a link to it, its folders, a bind mount of one)
// is refused, and the vault still opens with its password. A file elsewhere that shares the vault file's inode is
// replaced by a rename, which leaves the vault file as it was.
TEST_F(DataFolderNamesTest, AnExportNeverReplacesTheHeldVaultWhateverItsFolderIsNowCalled) {
  make_vault(data_dir(), "first password");
  const fs::path attachment = root_.path() / "page.txt";
  { std::ofstream(attachment) << "a page"; }
  DriverProcess first(root_.path());
  ASSERT_EQ(first.call("unlock", unlock_args("first password")), kOk);
  const std::string added = first.call("add_entry", add_entry_args("kept"));
  ASSERT_TRUE(acknowledged(added)) << added;
  const std::string id = added.substr(std::string_view("{\"ok\":\"").size(), 36);
  ASSERT_TRUE(acknowledged(first.call("add_attachment", "{\"request\":{\"entry_id\":\"" + id + "\",\"path\":\"" +
                                                            attachment.string() + "\"}}")));

  const fs::path moved = root_.path() / "moved";
  fs::rename(data_dir(), moved);
  fs::create_directory_symlink(moved, root_.path() / "link");
  const std::string vault_before = file_text(moved / "vault.bin");
  for (const fs::path& target : {moved / "vault.bin", moved / "export.json", moved / "attachments" / "export.json",
                                 root_.path() / "link" / "vault.bin", moved / "attachments" / ".." / "vault.bin"}) {
    EXPECT_EQ(first.call("write_export_file", export_args(target)), kOwnFolder) << target;
  }
  EXPECT_FALSE(fs::exists(moved / "export.json"));
  EXPECT_FALSE(fs::exists(moved / "attachments" / "export.json"));

  // A hard link to the vault file outside its folder is another name of the same file, not a place in the folder.
  const fs::path hard_link = root_.path() / "hard-link.json";
  fs::create_hard_link(moved / "vault.bin", hard_link);
  EXPECT_EQ(first.call("write_export_file", export_args(hard_link)), "{\"ok\":null}");
  EXPECT_EQ(file_text(hard_link), "{\"entries\":[]}");
  EXPECT_EQ(file_text(moved / "vault.bin"), vault_before);

  // A new folder at the old name is the data folder by name: it is refused too, and beside it is not.
  fs::create_directory(data_dir());
  EXPECT_EQ(first.call("write_export_file", export_args(data_dir() / "vault.bin")), kOwnFolder);
  EXPECT_EQ(first.call("write_export_file", export_args(root_.path() / "export.json")), "{\"ok\":null}");

  if (test::can_mount()) {
    const fs::path window = root_.path() / "window";
    fs::create_directory(window);
    if (::mount((moved / "attachments").c_str(), window.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      EXPECT_EQ(first.call("write_export_file", export_args(window / "export.json")), kOwnFolder);
      ::umount2(window.c_str(), MNT_DETACH);
    } else {
      ADD_FAILURE() << "bind mount of the attachments folder failed";
    }
  } else {
    std::cout << "skipped the bind mount of the attachments folder: mounting needs root\n";
  }

  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("after"))));
  EXPECT_EQ(titles_in(moved, "first password"), (std::multiset<std::string>{"kept", "after"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(moved / "attachments"), fs::directory_iterator()), 1);
}

// A folder deleted under an open vault can no longer be written: the save fails with a clear text, the change
// is not acknowledged, and nothing is written anywhere else, not into a new folder at the old name either.
TEST_F(DataFolderNamesTest, ASaveIntoADeletedFolderFailsClearlyAndWritesNowhereElse) {
  make_vault(data_dir(), "first password");
  DriverProcess first(root_.path());
  ASSERT_EQ(first.call("unlock", unlock_args("first password")), kOk);
  ASSERT_TRUE(acknowledged(first.call("add_entry", add_entry_args("kept"))));

  fs::remove_all(data_dir());
  make_vault(data_dir(), "second password");
  EXPECT_EQ(first.call("add_entry", add_entry_args("refused")),
            "{\"err\":\"Serialization error: the vault's folder has been deleted\"}");
  EXPECT_EQ(first.call("is_unlocked", "{}"), "{\"ok\":true}");
  const std::string listed = first.call("list_entries", "{}");
  EXPECT_NE(listed.find("\"title\":\"kept\""), std::string::npos) << listed;
  EXPECT_EQ(listed.find("\"title\":\"refused\""), std::string::npos) << listed;
  EXPECT_EQ(titles_in(data_dir(), "second password"), std::multiset<std::string>{});
  // The export still has everything that was acknowledged.
  const std::string exported = first.call("export_vault", "{\"request\":{\"redact_passwords\":false}}");
  EXPECT_NE(exported.find("kept"), std::string::npos);
}

}  // namespace
}  // namespace quorix::test_support
