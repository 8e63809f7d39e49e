// Several processes on one data folder, each a command driver as the program would be: one of them has the vault
// open, every other is refused at once with a clear text and changes nothing, and the vault file always opens
// with the right password and holds every change that was answered ok.
#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "store/vault_store.hpp"
#include "crypto_test_support.hpp"
#include "model/vault.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;

const std::string kUnlock = unlock_args(kDriverPassword);
constexpr const char* kNull = "{\"ok\":null}";
constexpr const char* kLocked = "{\"err\":\"Vault is locked\"}";

class DataFolderSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_vault(data_dir(), kDriverPassword);
  }

  fs::path data_dir() const { return root_.path() / config::kAppIdentifier; }
  fs::path vault_path() const { return data_dir() / "vault.bin"; }
  std::string vault_bytes() const {
    std::ifstream in(vault_path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The titles of the entries in the file, which must open with the password.
  std::multiset<std::string> stored_titles() const { return titles_in(data_dir(), kDriverPassword); }

  test::TempDir root_;
};

TEST_F(DataFolderSharingTest, ASecondProcessIsRefusedClearlyAndChangesNothing) {
  DriverProcess first(root_.path());
  DriverProcess second(root_.path());
  ASSERT_EQ(first.call("unlock", kUnlock), kOk);
  ASSERT_EQ(first.call("add_entry", add_entry_args("before")).rfind("{\"ok\":", 0), 0u);
  const std::string bytes = vault_bytes();

  EXPECT_EQ(second.call("unlock", kUnlock), kInUse);
  EXPECT_EQ(second.call("create_vault", kUnlock), kInUse);
  EXPECT_EQ(second.call("reset_vault", "{}"), kInUse);
  // Erasing needs an open vault, which the second process cannot have.
  EXPECT_EQ(second.call("erase_vault", kUnlock), kLocked);
  EXPECT_EQ(second.call("add_entry", add_entry_args("lost")), kLocked);
  EXPECT_EQ(second.call("is_unlocked", "{}"), "{\"ok\":false}");
  EXPECT_EQ(second.call("vault_exists", "{}"), "{\"ok\":true}");  // looking needs no lock
  EXPECT_EQ(vault_bytes(), bytes);
  EXPECT_TRUE(fs::exists(vault_path()));

  // The first process goes on as if nothing had happened.
  EXPECT_EQ(first.call("is_unlocked", "{}"), "{\"ok\":true}");
  EXPECT_EQ(first.call("add_entry", add_entry_args("after")).rfind("{\"ok\":", 0), 0u);
  EXPECT_EQ(stored_titles(), (std::multiset<std::string>{"before", "after"}));

  // Locking lets go of the folder; then the first process is the one refused.
  EXPECT_EQ(first.call("lock", "{}"), kNull);
  EXPECT_EQ(second.call("unlock", kUnlock), kOk);
  EXPECT_EQ(first.call("unlock", kUnlock), kInUse);
  EXPECT_EQ(first.call("reset_vault", "{}"), kInUse);

  // A process that dies holds nothing: the kernel drops its lock.
  second.kill();
  EXPECT_EQ(first.call("unlock", kUnlock), kOk);
  EXPECT_EQ(first.call("erase_vault", kUnlock), kNull);
  EXPECT_FALSE(fs::exists(vault_path()));
  // Erasing let go of the folder too.
  DriverProcess third(root_.path());
  EXPECT_EQ(third.call("create_vault", kUnlock), kOk);
  EXPECT_EQ(first.call("reset_vault", "{}"), kInUse);
  EXPECT_TRUE(fs::exists(vault_path()));
}

// Six processes race for the vault, 50 rounds: in each, all six try to unlock at the same moment, then all six try
// to add entries while three of them also try to reset and create. Exactly one process has the vault open in a
// round, the others are refused with the clear text, and after every round the file opens with the password and
// holds every entry whose add was answered ok.
TEST_F(DataFolderSharingTest, SixProcessesRacingNeverTearTheVaultOrLoseAnOk) {
  constexpr int kDrivers = 6;
  constexpr int kRounds = 50;
  std::vector<std::unique_ptr<DriverProcess>> drivers;
  for (int d = 0; d < kDrivers; ++d) drivers.push_back(std::make_unique<DriverProcess>(root_.path()));

  std::multiset<std::string> acknowledged;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> unlocks(kDrivers);
    std::vector<std::vector<std::string>> adds(kDrivers);
    std::vector<std::vector<std::string>> refusals(kDrivers);
    std::barrier sync(kDrivers);
    std::vector<std::thread> threads;
    for (int d = 0; d < kDrivers; ++d) {
      threads.emplace_back([&, d] {
        DriverProcess& driver = *drivers[d];
        sync.arrive_and_wait();
        unlocks[d] = driver.call("unlock", kUnlock);
        sync.arrive_and_wait();
        for (int i = 0; i < 2; ++i) {
          const std::string title = "r" + std::to_string(round) + "-d" + std::to_string(d) + "-" + std::to_string(i);
          adds[d].push_back(driver.call("add_entry", add_entry_args(title)));
        }
        if (unlocks[d] != kOk && d % 2 == 0) {
          refusals[d].push_back(driver.call("reset_vault", "{}"));
          refusals[d].push_back(driver.call("create_vault", kUnlock));
        }
        sync.arrive_and_wait();
        if (unlocks[d] == kOk) {
          EXPECT_EQ(driver.call("lock", "{}"), kNull);
        }
      });
    }
    for (auto& thread : threads) thread.join();

    int opened = 0;
    for (int d = 0; d < kDrivers; ++d) {
      if (unlocks[d] == kOk) {
        ++opened;
        for (int i = 0; i < 2; ++i) {
          ASSERT_EQ(adds[d][i].rfind("{\"ok\":", 0), 0u) << "round " << round << ": " << adds[d][i];
          acknowledged.insert("r" + std::to_string(round) + "-d" + std::to_string(d) + "-" + std::to_string(i));
        }
      } else {
        EXPECT_EQ(unlocks[d], kInUse) << "round " << round;
        for (const std::string& add : adds[d]) EXPECT_EQ(add, kLocked) << "round " << round;
        for (const std::string& refusal : refusals[d]) EXPECT_EQ(refusal, kInUse) << "round " << round;
      }
    }
    ASSERT_EQ(opened, 1) << "round " << round;
    ASSERT_EQ(stored_titles(), acknowledged) << "round " << round;
  }
  EXPECT_EQ(acknowledged.size(), 2u * kRounds);
}

}  // namespace
}  // namespace quorix::test_support
