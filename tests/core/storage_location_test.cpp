/*
 * Checks where the data folder is placed, which folders get created on the way, and how failures
 * are reported. APPDATA is used when it is set, even if empty, then an absolute XDG_DATA_HOME,
 * then .local/share under HOME. Resolving a path creates the folder but not the vault file.
 * Because these choices depend on state shared by the whole process, the fixture clears the
 * variables before each test and puts them and the current folder back afterwards. The last tests
 * cover the file size check and the error conversions.
 */
#include "store/storage_location.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "crypto_test_support.hpp"

namespace quorix::store {
namespace {

namespace fs = std::filesystem;

// Saves and restores the variables the data folder is chosen from, and the current folder.
class StorageLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied before the variable is removed, since the pointer from getenv may not
      // outlive that. An unset variable is kept apart from an empty one, because the two lead to
      // different folders.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Leaves the temporary folder before tmp_ is destroyed, which happens after TearDown, so the
    // process is not left standing in a deleted folder.
    fs::current_path(cwd_);
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }
  static void set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

  static constexpr const char* kNames[] = {"APPDATA", "XDG_DATA_HOME", "HOME"};
  // The names point at the literals in kNames, which live as long as the program, so the pointers
  // stay valid.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  fs::path cwd_;
  test::TempDir tmp_;
};

// The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits, which
// a parent folder may pass on.
fs::perms mode_of(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

TEST_F(StorageLocationTest, AppdataNamesTheFolderAndItIsCreatedPrivate) {
  set("APPDATA", tmp_.path());
  set("XDG_DATA_HOME", tmp_.path() / "xdg");
  const auto path = resolve_vault_path();
  ASSERT_TRUE(path);
  // XDG_DATA_HOME is set as well, so this also shows that APPDATA comes first.
  EXPECT_EQ(*path, tmp_.path() / "com.quorix.app" / "vault.bin");
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "com.quorix.app"));
  EXPECT_EQ(mode_of(tmp_.path() / "com.quorix.app"), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(*path));
  EXPECT_TRUE(resolve_vault_path());  // an existing folder is fine
}

TEST_F(StorageLocationTest, MissingParentsAreCreated) {
  set("APPDATA", tmp_.path() / "a" / "b");
  ASSERT_TRUE(resolve_vault_path());
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "a" / "b" / "com.quorix.app"));
}

TEST_F(StorageLocationTest, EmptyAppdataIsRelativeToTheCurrentFolder) {
  set("APPDATA", "");
  // The answer will be a relative path, so the folder is created wherever the process stands;
  // moving here first keeps it inside the temporary folder.
  fs::current_path(tmp_.path());
  const auto path = resolve_vault_path();
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, fs::path("com.quorix.app") / "vault.bin");
  EXPECT_TRUE(fs::is_directory(tmp_.path() / "com.quorix.app"));
}

TEST_F(StorageLocationTest, WithoutAppdataXdgThenHomeIsUsed) {
  set("HOME", tmp_.path() / "home");
  set("XDG_DATA_HOME", tmp_.path() / "xdg");
  EXPECT_EQ(*resolve_vault_path(), tmp_.path() / "xdg" / "com.quorix.app" / "vault.bin");

  set("XDG_DATA_HOME", "relative/xdg");  // not absolute: ignored
  // The relative value is skipped without an error and the search goes on to HOME, with the same
  // result as when the variable is not set at all.
  EXPECT_EQ(*resolve_vault_path(), tmp_.path() / "home" / ".local" / "share" / "com.quorix.app" / "vault.bin");

  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(*resolve_vault_path(), tmp_.path() / "home" / ".local" / "share" / "com.quorix.app" / "vault.bin");
}

TEST_F(StorageLocationTest, NoUsableHomeIsUnknownPath) {
  // SetUp has removed all three variables, so nothing is left to build a path from.
  EXPECT_EQ(resolve_vault_path().error(), AppError::serialization("unknown path"));
  set("HOME", "");
  // An empty HOME counts as missing, unlike an empty APPDATA, which means the current folder.
  EXPECT_EQ(resolve_attachments_dir().error(), AppError::serialization("unknown path"));
}

TEST_F(StorageLocationTest, AFileInTheWayFailsEveryResolution) {
  set("APPDATA", tmp_.path());
  // An ordinary file takes the name the folder needs, so creating the folder fails with error 17
  // for each of the three functions.
  std::ofstream(tmp_.path() / "com.quorix.app") << "not a folder";
  for (const auto& result : {resolve_vault_path(), resolve_attachments_dir(), resolve_data_dir()}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, AppErrorKind::Serialization);
    EXPECT_EQ(result.error().detail, "File exists (os error 17)");
  }
}

TEST_F(StorageLocationTest, AttachmentsFolderSitsBesideTheVaultFile) {
  set("APPDATA", tmp_.path());
  const auto dir = resolve_attachments_dir();
  ASSERT_TRUE(dir);
  EXPECT_EQ(*dir, tmp_.path() / "com.quorix.app" / "attachments");
  EXPECT_EQ(dir->parent_path(), resolve_vault_path()->parent_path());
  EXPECT_TRUE(fs::is_directory(*dir));
  // Asking again must succeed when the folder already exists.
  EXPECT_TRUE(resolve_attachments_dir());
}

TEST(VaultFilePresent, NeedsAtLeastTheHeaderLength) {
  test::TempDir tmp;
  // Makes a file of exactly the given size and returns its path. The content does not matter,
  // since the check goes by size: 59 bytes are too few and 60 are enough.
  const auto write = [&](const char* name, std::size_t size) {
    std::ofstream(tmp.path() / name, std::ios::binary) << std::string(size, 'x');
    return tmp.path() / name;
  };
  EXPECT_FALSE(vault_file_present(tmp.path() / "missing.bin"));
  EXPECT_FALSE(vault_file_present(write("short.bin", 59)));
  EXPECT_TRUE(vault_file_present(write("header.bin", 60)));
  EXPECT_TRUE(vault_file_present(write("long.bin", 4000)));
  EXPECT_FALSE(vault_file_present(tmp.path()));  // a folder has no file size
  // The link is followed, so the 60 bytes of its target count and not the size of the link.
  fs::create_symlink(tmp.path() / "header.bin", tmp.path() / "link.bin");
  EXPECT_TRUE(vault_file_present(tmp.path() / "link.bin"));
}

TEST(MapIoError, CarriesTheSystemText) {
  EXPECT_EQ(map_io_error(std::error_code(ENOENT, std::system_category())),
            AppError::serialization("No such file or directory (os error 2)"));
}

TEST(MapJsonError, CarriesTheReadersMessage) {
  EXPECT_EQ(map_json_error(json::DecodeError{"expected value at line 1 column 1"}),
            AppError::serialization("expected value at line 1 column 1"));
}

}  // namespace
}  // namespace quorix::store
