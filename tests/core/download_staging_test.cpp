// The download staging folders: each program stages into a private folder of its own that it holds locked,
// the clean-up removes only folders no program holds (and what an earlier version left loose), a staged file is
// made 0600, and no part below the runtime folder is followed through a link or taken from another user.
#include "host/download_staging.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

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

bool present(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

StagingRoot root_in(const TempDir& dir) { return {dir.path(), fs::path("app") / "downloads"}; }

// A folder another running program holds: made and locked here, as that program would.
struct HeldFolder {
  explicit HeldFolder(const fs::path& path) {
    fs::create_directories(path);
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::flock(fd, LOCK_EX);
  }
  ~HeldFolder() { ::close(fd); }
  int fd;
};

TEST(DownloadStaging, ClaimsAPrivateLockedFolderOfItsOwnAndRemovesItWhenDone) {
  TempDir dir;
  const StagingRoot root = root_in(dir);
  std::optional<StagingFolder> first(StagingFolder::claim(root).value());
  auto second = StagingFolder::claim(root).value();
  EXPECT_NE(first->path(), second.path());
  for (const fs::path& folder : {dir.path() / "app", root.path(), first->path()}) {
    EXPECT_EQ(mode_of(folder), 0700u) << folder;
  }
  EXPECT_EQ(first->path().parent_path(), root.path());
  EXPECT_TRUE(first->still_reached(root));

  // Held: no other program may lock it, so no clean-up takes it.
  const int other = ::open(first->path().c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);

  write(first->path() / "a.part", "plaintext");
  fs::permissions(first->path() / "a.part", fs::perms(0644));
  make_staged_file_private(first->path() / "a.part");
  EXPECT_EQ(mode_of(first->path() / "a.part"), 0600u);

  first->empty();
  EXPECT_TRUE(fs::is_empty(first->path())) << "emptied, still claimed";
  write(first->path() / "b.part", "plaintext");
  const fs::path gone = first->path();
  first.reset();
  EXPECT_FALSE(present(gone)) << "the folder and what it staged go with the program";
  EXPECT_TRUE(fs::is_directory(second.path()));

  // The cache folder, standing in for a runtime folder the system does not name, may not exist yet.
  EXPECT_TRUE(StagingFolder::claim({dir.path() / "cache" / "not-yet", "app/downloads"}).has_value());
}

TEST(DownloadStaging, CleanUpRemovesOnlyWhatNoRunningProgramHolds) {
  TempDir dir;
  const StagingRoot root = root_in(dir);
  const auto mine = StagingFolder::claim(root).value();
  write(mine.path() / "mine.part", "a download under way");

  HeldFolder held(root.path() / "held-by-another-program");
  write(root.path() / "held-by-another-program" / "theirs.part", "their download under way");
  fs::create_directory(root.path() / "left-by-a-kill");
  write(root.path() / "left-by-a-kill" / "cut.part", "decrypted attachment");
  write(root.path() / "loose.part", "what an earlier version staged in the root");
  write(dir.path() / "outside", "not the program's");
  fs::create_symlink(dir.path() / "outside", root.path() / "link.part");
  fs::create_directory_symlink(dir.path(), root.path() / "linked-folder");

  empty_unused_staging(root);
  EXPECT_TRUE(present(mine.path() / "mine.part"));
  EXPECT_TRUE(present(root.path() / "held-by-another-program" / "theirs.part"));
  EXPECT_FALSE(present(root.path() / "left-by-a-kill"));
  EXPECT_FALSE(present(root.path() / "loose.part"));
  EXPECT_FALSE(present(root.path() / "link.part"));
  EXPECT_FALSE(present(root.path() / "linked-folder")) << "the link goes, never what it leads to";
  EXPECT_TRUE(present(dir.path() / "outside"));
  EXPECT_TRUE(present(dir.path() / "app"));

  empty_unused_staging({dir.path() / "missing", "app/downloads"});  // nothing to do, nothing fails
}

// Each case puts something other than a private folder of the user's in the place of a part below the base:
// nothing is staged there, and nothing there is removed.
TEST(DownloadStaging, RefusesAPartThatIsALinkOrNoFolder) {
  struct Case {
    const char* name;
    const char* part;  // below the base, replaced by a link to a folder of the user's, or by a file
    bool link;
    const char* error;
  };
  const Case cases[] = {
      {"the program's folder a link", "app", true, "app: it is a link"},
      {"the staging root a link", "app/downloads", true, "downloads: it is a link"},
      {"the program's folder a file", "app", false, "app: Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const StagingRoot root = root_in(dir);
    const fs::path users = dir.path() / "users-folder";
    fs::create_directories(users / "downloads" / "a-folder");
    write(users / "downloads" / "photo.jpg", "the user's");
    write(users / "downloads" / "a-folder" / "report.pdf", "the user's");
    write(users / "photo.jpg", "the user's");
    fs::create_directories((dir.path() / c.part).parent_path());
    if (c.link) {
      fs::create_directory_symlink(users, dir.path() / c.part);
    } else {
      write(dir.path() / c.part, "");
    }

    auto claimed = StagingFolder::claim(root);
    ASSERT_FALSE(claimed.has_value());
    EXPECT_NE(claimed.error().find(c.error), std::string::npos) << claimed.error();
    empty_unused_staging(root);
    EXPECT_TRUE(present(users / "downloads" / "photo.jpg"));
    EXPECT_TRUE(present(users / "downloads" / "a-folder" / "report.pdf"));
    EXPECT_TRUE(present(users / "photo.jpg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(users / "downloads"), fs::directory_iterator()), 2);
  }
}

TEST(DownloadStaging, MakesTheUsersOpenFoldersPrivateAndRefusesAnotherUsers) {
  TempDir dir;
  const StagingRoot root = root_in(dir);
  fs::create_directories(root.path());
  fs::permissions(dir.path() / "app", fs::perms(0755));
  fs::permissions(root.path(), fs::perms(0777));
  const auto claimed = StagingFolder::claim(root).value();
  EXPECT_EQ(mode_of(dir.path() / "app"), 0700u);
  EXPECT_EQ(mode_of(root.path()), 0700u);

  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs the superuser";
  ASSERT_EQ(::chown(root.path().c_str(), 65534, 65534), 0);
  auto refused = StagingFolder::claim(root);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("it is another user's"), std::string::npos) << refused.error();
  EXPECT_FALSE(claimed.still_reached(root)) << "a folder that became another user's is no place to stage";
}

TEST(DownloadStaging, AClaimedFolderNoLongerReachedByItsPathIsNoPlaceToStage) {
  TempDir dir;
  const StagingRoot root = root_in(dir);
  const auto claimed = StagingFolder::claim(root).value();
  // The program's folder moved aside, a link to it in its place: the path leads there only through a link.
  fs::rename(dir.path() / "app", dir.path() / "moved");
  fs::create_directory_symlink(dir.path() / "moved", dir.path() / "app");
  EXPECT_FALSE(claimed.still_reached(root));
  fs::remove(dir.path() / "app");
  fs::rename(dir.path() / "moved", dir.path() / "app");
  EXPECT_TRUE(claimed.still_reached(root));
}

TEST(DownloadStaging, AStagedFileThatIsALinkIsLeftAsItIs) {
  TempDir dir;
  const auto claimed = StagingFolder::claim(root_in(dir)).value();
  write(dir.path() / "outside", "not the program's");
  fs::permissions(dir.path() / "outside", fs::perms(0644));
  fs::create_symlink(dir.path() / "outside", claimed.path() / "link.part");
  make_staged_file_private(claimed.path() / "link.part");
  EXPECT_EQ(mode_of(dir.path() / "outside"), 0644u);
}

}  // namespace
}  // namespace quorix::host
