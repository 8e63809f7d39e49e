#include "store/data_folder_lock.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "store/atomic_file.hpp"
#include "crypto_test_support.hpp"

namespace quorix::store {
namespace {

namespace fs = std::filesystem;

// Another process taking the lock as claim_data_folder does in a process of its own (a forked child shares this
// process's memory, the claims included, so it opens and locks the folder itself), and keeping it until its pipe
// is closed; it reports one byte: 'y' held, 'n' refused.
class ClaimingChild {
 public:
  explicit ClaimingChild(const fs::path& dir) {
    int report[2], hold[2];
    if (::pipe(report) != 0 || ::pipe(hold) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      ::close(hold[1]);
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const char outcome = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      (void)!::write(report[1], &outcome, 1);
      char ignored;
      (void)!::read(hold[0], &ignored, 1);  // until the parent lets go
      ::_exit(0);
    }
    ::close(report[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char got = '?';
    if (::read(report[0], &got, 1) != 1) got = '?';
    outcome_ = got;
    ::close(report[0]);
  }
  ~ClaimingChild() { end(false); }
  char outcome() const { return outcome_; }
  // Ends the child: politely (its claim is let go as it exits) or with SIGKILL.
  void end(bool kill) {
    if (pid_ <= 0) return;
    if (kill) ::kill(pid_, SIGKILL);
    ::close(hold_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  char outcome_ = '?';
};

TEST(DataFolderLock, ClaimsWithinTheProcessShareOneLock) {
  test::TempDir dir;
  auto first = claim_data_folder(dir.path());
  ASSERT_TRUE(first) << first.error().to_string();
  EXPECT_TRUE(first->holds());
  EXPECT_TRUE(first->took_lock());
  auto second = claim_data_folder(dir.path() / ".");  // another spelling of the same folder
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->took_lock());

  first->release();
  EXPECT_FALSE(first->holds());
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'n');  // the second claim still holds the folder
  second->release();
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'y');
  auto again = claim_data_folder(dir.path());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->took_lock());
  EXPECT_TRUE(fs::is_empty(dir.path()));  // no lock file or anything else is made in the folder
}

TEST(DataFolderLock, AnotherProcessIsRefusedUntilItLetsGoOrDies) {
  test::TempDir dir;
  {
    ClaimingChild child(dir.path());
    ASSERT_EQ(child.outcome(), 'y');
    const auto start = std::chrono::steady_clock::now();
    auto refused = claim_data_folder(dir.path());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "nothing waits";
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "Vault is open in another process");
    child.end(false);
    EXPECT_TRUE(claim_data_folder(dir.path()));
  }
  ClaimingChild killed(dir.path());
  ASSERT_EQ(killed.outcome(), 'y');
  EXPECT_FALSE(claim_data_folder(dir.path()));
  killed.end(true);  // the kernel lets go of a dead process's lock
  EXPECT_TRUE(claim_data_folder(dir.path()));
}

TEST(DataFolderLock, AMovedClaimKeepsTheLock) {
  test::TempDir dir;
  DataFolderClaim kept;
  {
    auto claim = claim_data_folder(dir.path());
    ASSERT_TRUE(claim);
    kept = std::move(*claim);
  }
  EXPECT_TRUE(kept.holds());
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'n');
  kept = DataFolderClaim{};
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'y');
}

// The lock belongs to the folder that was opened, not to its name: renamed, or reached through a link that is
// then re-pointed, it stays held and the claim keeps working in it; the folder now at the name is free.
TEST(DataFolderLock, TheLockStaysWithTheFolderWhateverHappensToItsName) {
  test::TempDir root;
  const fs::path first = root.path() / "first";
  const fs::path second = root.path() / "second";
  const fs::path link = root.path() / "data";
  fs::create_directory(first);
  fs::create_directory(second);
  fs::create_directory_symlink(first, link);

  auto claim = claim_data_folder(link);
  ASSERT_TRUE(claim) << claim.error().to_string();
  EXPECT_EQ(ClaimingChild(first).outcome(), 'n');
  fs::remove(link);
  fs::create_directory_symlink(second, link);
  EXPECT_EQ(ClaimingChild(link).outcome(), 'y');
  EXPECT_EQ(ClaimingChild(first).outcome(), 'n');

  fs::rename(first, root.path() / "moved");
  EXPECT_EQ(ClaimingChild(root.path() / "moved").outcome(), 'n');
  ASSERT_TRUE(replace_file_atomically(claim->folder(), "note", {test::bytes("in the locked folder")}));
  EXPECT_TRUE(fs::exists(root.path() / "moved" / "note"));
  EXPECT_FALSE(fs::exists(second / "note"));
}

TEST(DataFolderLock, WhatIsNotAFolderIsRefusedAtOnce) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path file = dir.path() / "file";
  std::ofstream(file) << "x";
  for (const fs::path& path : {fifo, file}) {
    const auto start = std::chrono::steady_clock::now();
    auto claim = claim_data_folder(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
    ASSERT_FALSE(claim) << path;
    EXPECT_EQ(claim.error().to_string(), "Serialization error: Not a directory (os error 20)") << path;
  }
  EXPECT_EQ(claim_data_folder(dir.path() / "missing").error().to_string(),
            "Serialization error: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quorix::store
