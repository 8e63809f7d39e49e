// The download staging folder: made private, a staged file made 0600, and emptied of everything in it but
// folders, without following a link out of it or emptying a folder that is itself a link.
#include "host/download_staging.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "crypto_test_support.hpp"

namespace quorix::host {
namespace {

namespace fs = std::filesystem;
using quorix::test::TempDir;

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

void write(const fs::path& path, const char* text) { std::ofstream(path) << text; }

TEST(DownloadStaging, PreparesAPrivateFolderAndMakesAStagedFilePrivate) {
  TempDir dir;
  const fs::path staging = dir.path() / "app" / "downloads";
  ASSERT_TRUE(prepare_staging_folder(staging).has_value());
  EXPECT_EQ(mode_of(staging), 0700u);
  fs::permissions(staging, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(prepare_staging_folder(staging).has_value());
  EXPECT_EQ(mode_of(staging), 0700u) << "a folder open to others is closed again";

  write(staging / "a.part", "plaintext");
  fs::permissions(staging / "a.part", fs::perms(0644));
  make_staged_file_private(staging / "a.part");
  EXPECT_EQ(mode_of(staging / "a.part"), 0600u);

  write(dir.path() / "outside", "not the program's");
  fs::permissions(dir.path() / "outside", fs::perms(0644));
  fs::create_symlink(dir.path() / "outside", staging / "link.part");
  make_staged_file_private(staging / "link.part");
  EXPECT_EQ(mode_of(dir.path() / "outside"), 0644u) << "a link is not followed";

  write(dir.path() / "not-a-folder", "");
  EXPECT_FALSE(prepare_staging_folder(dir.path() / "not-a-folder").has_value());
}

TEST(DownloadStaging, EmptiesFilesAndLinksButNeverFollowsOne) {
  TempDir dir;
  const fs::path staging = dir.path() / "downloads";
  ASSERT_TRUE(prepare_staging_folder(staging).has_value());
  write(staging / "left.part", "plaintext");
  write(dir.path() / "outside", "not the program's");
  fs::create_symlink(dir.path() / "outside", staging / "link.part");
  fs::create_directory(staging / "folder");
  empty_staging_folder(staging);
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging / "left.part")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging / "link.part")));
  EXPECT_TRUE(fs::exists(dir.path() / "outside"));
  EXPECT_TRUE(fs::is_directory(staging / "folder"));

  // A staging folder that is a link leads elsewhere: nothing there is removed.
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  write(elsewhere / "keep", "someone's file");
  fs::create_directory_symlink(elsewhere, dir.path() / "linked-downloads");
  empty_staging_folder(dir.path() / "linked-downloads");
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));

  empty_staging_folder(dir.path() / "missing");  // nothing to do, nothing fails
}

}  // namespace
}  // namespace quorix::host
