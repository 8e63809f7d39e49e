// Attachment files around the vault's save, on folders laid out by hand: a new file's name waits for the save, a
// deleted one is set aside until it, and an unlock finishes what a kill cut short.
#include "commands/attachment_store/attachment_save_steps.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "crypto/random.hpp"
#include "crypto_test_support.hpp"
#include "store/atomic_file.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;

const std::string kId = "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
const std::string kOtherId = "1e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";

Result<void> save_ok() { return {}; }
Result<void> save_fails() { return fail(AppError::serialization("No space left on device (os error 28)")); }

class AttachmentSaveStepsTest : public ::testing::Test {
 protected:
  fs::path data() const { return root_.path(); }
  fs::path attachments() const { return root_.path() / "attachments"; }

  void write(const std::string& name, std::string_view contents = "sealed") {
    fs::create_directories(attachments());
    std::ofstream(attachments() / name, std::ios::binary) << contents;
  }

  std::set<std::string> names() const {
    std::set<std::string> found;
    if (!fs::exists(attachments())) return found;
    for (const auto& entry : fs::directory_iterator(attachments())) found.insert(entry.path().filename().string());
    return found;
  }

  std::string contents(const std::string& name) const {
    std::ifstream in(attachments() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Stores `sealed` as the new attachment kId inside a change that `save` then saves or fails.
  Result<void> add_then(Result<void> (*save)(), std::span<const std::uint8_t> sealed) {
    Vault vault;
    VaultRollback<Vault> change(vault);
    if (auto stored = store_new_attachment_file(test::open_folder(data()), kId, sealed, change); !stored)
      return stored;
    return change.commit(save);
  }

  test::TempDir root_;
};

TEST_F(AttachmentSaveStepsTest, ANewFileTakesItsFinalNameOnlyOnceItsVaultIsSaved) {
  const auto key = crypto::random_array<crypto::kKeySize>();
  const std::vector<std::uint8_t> plain = {1, 2, 3, 0, 255};
  auto sealed = seal_attachment(plain, key);
  ASSERT_TRUE(sealed);
  Vault vault;
  {
    VaultRollback<Vault> change(vault);
    ASSERT_TRUE(store_new_attachment_file(test::open_folder(data()), kId, *sealed, change));
    EXPECT_EQ(names(), std::set<std::string>{kId + ".unsaved"});
    EXPECT_EQ(fs::status(attachments() / (kId + ".unsaved")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(change.commit(save_ok));
  }
  EXPECT_EQ(names(), std::set<std::string>{kId + ".bin"});
  auto opened = read_attachment(test::open_folder(attachments()), kId, key);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::ranges::equal(opened->span(), plain));
}

// An add whose final rename failed after its vault was saved: the reader, which reads only what the saved vault
// names, finishes it.
TEST_F(AttachmentSaveStepsTest, AReadGivesAnUnsavedFileItsFinalName) {
  const auto key = crypto::random_array<crypto::kKeySize>();
  auto sealed = seal_attachment(std::vector<std::uint8_t>{4, 5, 6}, key);
  ASSERT_TRUE(sealed);
  write(kId + ".unsaved", std::string(sealed->begin(), sealed->end()));
  auto opened = read_attachment(test::open_folder(attachments()), kId, key);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::ranges::equal(opened->span(), std::vector<std::uint8_t>{4, 5, 6}));
  EXPECT_EQ(names(), std::set<std::string>{kId + ".bin"});
}

// A save that fails before it replaced the vault file leaves no vault naming the file, so the file goes; one that
// failed after (the folder's flush) may have left a vault file that names it, so the file stays for the unlock.
TEST_F(AttachmentSaveStepsTest, AFailedSaveTakesTheNewFileAwayUnlessTheVaultFileWasReplaced) {
  static const fs::path* vault_file = nullptr;
  const fs::path vault = data() / "vault.bin";
  vault_file = &vault;
  std::ofstream(vault) << "saved before";
  const auto replaces_then_fails = []() -> Result<void> {
    const fs::path next = vault_file->parent_path() / "next";
    std::ofstream(next) << "saved now";
    fs::rename(next, *vault_file);
    return save_fails();
  };
  const std::vector<std::uint8_t> sealed(60, 7);

  EXPECT_FALSE(add_then(save_fails, sealed));
  EXPECT_EQ(names(), std::set<std::string>{});
  EXPECT_FALSE(add_then(replaces_then_fails, sealed));
  EXPECT_EQ(names(), std::set<std::string>{kId + ".unsaved"});
}

// What stands at its names is never opened: a link at the unsaved name is replaced, its target untouched, and a
// FIFO at the fixed temporary name of earlier versions stays as it is. A folder there fails the store cleanly.
TEST_F(AttachmentSaveStepsTest, StoringNeverOpensWhatStandsAtItsNames) {
  const fs::path outside = data() / "outside.txt";
  std::ofstream(outside) << "not ours";
  fs::create_directories(attachments());
  fs::create_symlink(outside, attachments() / (kId + ".unsaved"));
  ASSERT_EQ(::mkfifo((attachments() / (kId + ".tmp")).c_str(), 0600), 0);
  const std::vector<std::uint8_t> sealed(60, 7);

  ASSERT_TRUE(add_then(save_ok, sealed));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(attachments() / (kId + ".bin"))));
  EXPECT_EQ(contents(kId + ".bin"), std::string(60, 7));
  EXPECT_EQ(fs::file_size(outside), 8u);
  EXPECT_EQ(fs::symlink_status(attachments() / (kId + ".tmp")).type(), fs::file_type::fifo);

  fs::remove(attachments() / (kId + ".bin"));
  fs::create_directories(attachments() / (kId + ".unsaved") / "inside");
  EXPECT_EQ(add_then(save_ok, sealed).error(), AppError::serialization("Is a directory (os error 21)"));
  EXPECT_EQ(names(), (std::set<std::string>{kId + ".unsaved", kId + ".tmp"}));
}

TEST_F(AttachmentSaveStepsTest, ADeleteSetsFilesAsideUntilTheSaveAndPutsThemBackWhenItFails) {
  for (const auto save : {save_fails, save_ok}) {
    write(kId + ".bin", "current");
    write(kId + ".new", "re-encrypted");
    Vault vault;
    {
      VaultRollback<Vault> change(vault);
      ASSERT_TRUE(set_aside_attachment_files(test::open_folder(data()), {kId, kOtherId}, change));
      EXPECT_EQ(names(), (std::set<std::string>{kId + ".bin.deleted", kId + ".new.deleted"}));
      (void)change.commit(save);
    }
    if (save == save_fails) {
      EXPECT_EQ(names(), (std::set<std::string>{kId + ".bin", kId + ".new"}));
      EXPECT_EQ(contents(kId + ".bin"), "current");
    } else {
      EXPECT_EQ(names(), std::set<std::string>{});
    }
  }
  // No attachments folder: nothing to set aside.
  fs::remove(attachments());
  Vault vault;
  VaultRollback<Vault> change(vault);
  EXPECT_TRUE(set_aside_attachment_files(test::open_folder(data()), {kId}, change));
  EXPECT_TRUE(change.commit(save_ok));
}

// A file that cannot be set aside (a folder with something in it holds its set-aside name) fails the delete, and
// the files this call had already set aside are back under their names.
TEST_F(AttachmentSaveStepsTest, ASetAsideThatFailsPutsBackWhatItHadMoved) {
  write(kId + ".bin", "first");
  write(kOtherId + ".bin", "second");
  fs::create_directories(attachments() / (kOtherId + ".bin.deleted") / "inside");
  Vault vault;
  VaultRollback<Vault> change(vault);
  auto set_aside = set_aside_attachment_files(test::open_folder(data()), {kId, kOtherId}, change);
  ASSERT_FALSE(set_aside);
  EXPECT_EQ(set_aside.error(), AppError::serialization("Is a directory (os error 21)"));
  EXPECT_EQ(names(), (std::set<std::string>{kId + ".bin", kOtherId + ".bin", kOtherId + ".bin.deleted"}));
  EXPECT_EQ(contents(kId + ".bin"), "first");
}

// The unlock against the vault just read. Waiting files follow the vault, never over a file already there;
// whole files stay whatever it names; links at attachment names go, never followed (a named one is never put in
// place); what is not named like an attachment file stays.
TEST_F(AttachmentSaveStepsTest, AnUnlockSettlesWaitingFilesByTheVaultJustRead) {
  const fs::path outside = data() / "outside.txt";
  std::ofstream(outside) << "not ours";
  const std::string put_back = "2e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const std::string both = "3e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const std::string linked = "4e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const std::string unnamed = "5e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const std::set<std::string, std::less<>> named = {kId, put_back, both, linked};
  // Each file laid out, and the name it has after the unlock ("" when it is gone).
  const std::map<std::string, std::string> files = {
      {kId + ".unsaved", kId + ".bin"},                // saved, killed before its rename
      {put_back + ".bin.deleted", put_back + ".bin"},  // set aside, killed before the save
      {put_back + ".new.deleted", put_back + ".new"},
      {both + ".bin", both + ".bin"},
      {both + ".unsaved", both + ".unsaved"},          // its final name is taken: it waits, whole
      {unnamed + ".unsaved", ""},                      // killed before its vault was saved
      {unnamed + ".bin.deleted", ""},                  // deleted and saved, killed before the removal
      {unnamed + ".new.deleted", ""},
      {kOtherId + ".bin", kOtherId + ".bin"},          // another copy of the vault may name it
      {kOtherId + ".new", kOtherId + ".new"},
      {"notes.txt.deleted", "notes.txt.deleted"},      // not an attachment's name
      {"notes.unsaved", "notes.unsaved"},
  };
  for (const auto& [name, after] : files) write(name, name);
  fs::create_symlink(outside, attachments() / (unnamed + ".bin"));
  fs::create_symlink(outside, attachments() / (linked + ".unsaved"));
  fs::create_directory(attachments() / (kOtherId + ".bin.deleted"));

  settle_attachment_files(test::open_folder(attachments()),
                          [&](std::string_view id) { return named.contains(id); });

  std::set<std::string> expected = {kOtherId + ".bin.deleted"};
  for (const auto& [name, after] : files) {
    if (after.empty()) continue;
    expected.insert(after);
    EXPECT_EQ(contents(after), name) << after;
  }
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(fs::file_size(outside), 8u);
}

TEST_F(AttachmentSaveStepsTest, InterruptedWritesAreClearedButNeverAWholeFile) {
  const std::vector<std::string> leftovers = {
      kId + ".tmp",
      store::replacement_temp_name(kId + ".bin"),
      store::replacement_temp_name(kId + ".new"),
      store::replacement_temp_name(kId + ".unsaved"),
  };
  const std::vector<std::string> kept = {
      kId + ".bin", kId + ".new", kId + ".unsaved", "notes.tmp", "0E7A6B52-8F0E-4BD4-9C11-5E6D9B2F4A10.tmp",
      store::replacement_temp_name("notes.txt"), kId + ".tmp.bak",
  };
  for (const auto& name : leftovers) write(name);
  for (const auto& name : kept) write(name);
  const std::string folder_leftover = store::replacement_temp_name(kId + ".bin");
  fs::create_directory(attachments() / folder_leftover);

  remove_interrupted_attachment_writes(test::open_folder(attachments()));

  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(folder_leftover);
  EXPECT_EQ(names(), expected);
}

}  // namespace
}  // namespace quorix::commands
