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

#include "crypto_test_support.hpp"

namespace quorix::crypto {
namespace {

namespace fs = std::filesystem;

// Another process taking the lock as claim_data_folder does in a process of its own (a forked child shares this
// process's memory, the claims included, so it opens and locks the file itself), and keeping it until its pipe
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
      const int fd = ::open((dir / kLockFileName).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
  EXPECT_EQ(fs::status(dir.path() / kLockFileName).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  first->release();
  EXPECT_FALSE(first->holds());
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'n');  // the second claim still holds the folder
  second->release();
  EXPECT_EQ(ClaimingChild(dir.path()).outcome(), 'y');
  auto again = claim_data_folder(dir.path());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->took_lock());
  EXPECT_TRUE(fs::exists(dir.path() / kLockFileName));  // the lock file stays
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

TEST(DataFolderLock, ALockFileThatIsNotARegularFileIsRefusedAtOnce) {
  test::TempDir dir;
  test::TempDir outside;
  const fs::path lock = dir.path() / kLockFileName;
  const fs::path target = outside.path() / "target";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* error;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "Serialization error: not a regular file"},
      {"link", [&] { fs::create_symlink(target, lock); }, "Serialization error: not a regular file"},
      {"folder", [&] { fs::create_directory(lock); }, "Serialization error: Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    c.make();
    const auto start = std::chrono::steady_clock::now();
    auto claim = claim_data_folder(dir.path());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    ASSERT_FALSE(claim) << c.what;
    EXPECT_EQ(claim.error().to_string(), c.error) << c.what;
    fs::remove(lock);
  }
  EXPECT_FALSE(fs::exists(target));  // no file was made through the link
}

}  // namespace
}  // namespace quorix::crypto
