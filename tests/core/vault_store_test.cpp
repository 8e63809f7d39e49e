#include "store/vault_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <random>
#include <thread>

#include "store/atomic_file.hpp"
#include "crypto_test_support.hpp"
#include "fault_injection.hpp"

namespace quorix::store {
namespace {

namespace fs = std::filesystem;

const std::string kPassword = "correct horse battery staple";

std::string state_json(int n) { return R"({"state":)" + std::to_string(n) + "}"; }

Result<std::string> load_json(const fs::path& path) {
  auto opened = load_vault_json(path, test::bytes(kPassword));
  if (!opened) return fail(opened.error());
  return test::text(opened->json());
}

Result<void> save_json(const fs::path& path, const std::string& json) {
  return save_vault_json(path, test::bytes(json), test::bytes(kPassword), test::kTinyCosts);
}

class VaultStoreTest : public ::testing::Test {
 protected:
  // The names in the folder, sorted: what a save left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(tmp_.path())) out.push_back(entry.path().filename().string());
    std::ranges::sort(out);
    return out;
  }
  static std::vector<std::uint8_t> file_bytes(const fs::path& path) { return *read_whole_file(path, kVaultFileMaxSize); }

  test::TempDir tmp_;
  fs::path vault_ = tmp_.path() / "vault.bin";
  fs::path temp_ = tmp_.path() / "vault.tmp";  // the fixed temporary name of earlier versions
};

TEST_F(VaultStoreTest, SaveReplacesTheFileAndLeavesNoTemporary) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  ASSERT_TRUE(save_json(vault_, state_json(2)));
  EXPECT_EQ(load_json(vault_), state_json(2));
  EXPECT_EQ(names(), std::vector<std::string>{"vault.bin"});
  EXPECT_EQ(fs::status(vault_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A save never opens a name another writer could have put something at: whatever is at the old fixed name
// stays as it is, and the new file is the owner's only.
TEST_F(VaultStoreTest, WhateverIsAtTheOldTemporaryNameIsLeftAlone) {
  { std::ofstream(temp_) << std::string(10000, 'z'); }
  fs::permissions(temp_, fs::perms::all);
  ASSERT_TRUE(save_json(vault_, state_json(7)));
  EXPECT_EQ(load_json(vault_), state_json(7));
  EXPECT_EQ(fs::file_size(vault_), 3900u);
  EXPECT_EQ(fs::status(vault_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(temp_), 10000u);
}

TEST_F(VaultStoreTest, MissingFileIsASerializationError) {
  EXPECT_EQ(load_json(vault_).error(), AppError::serialization("No such file or directory (os error 2)"));
}

// Fault injection from the outside: the folder is mounted read-only, so no temporary file can be created.
TEST_F(VaultStoreTest, SaveThatCannotCreateTheTemporaryChangesNothing) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  const auto before = file_bytes(vault_);
  Result<void> saved;
  {
    auto read_only = test::ScopedMount::bind(tmp_.path(), true);
    ASSERT_TRUE(read_only.ok());
    saved = save_json(vault_, state_json(2));
  }
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), AppError::serialization("Read-only file system (os error 30)"));
  EXPECT_EQ(file_bytes(vault_), before);
  EXPECT_EQ(load_json(vault_), state_json(1));
  EXPECT_EQ(names(), std::vector<std::string>{"vault.bin"});
}

// A save that fails after its temporary file was written (here the rename: a folder stands at the vault's
// name) takes the temporary file away again.
TEST_F(VaultStoreTest, AFailedSaveRemovesItsTemporaryFile) {
  fs::create_directories(vault_ / "inside");
  const auto saved = save_json(vault_, state_json(1));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), AppError::serialization("Is a directory (os error 21)"));
  EXPECT_EQ(names(), std::vector<std::string>{"vault.bin"});
  EXPECT_TRUE(fs::is_directory(vault_ / "inside"));
}

// Saves running side by side each write a file of their own: none truncates or renames another's, and the
// file is always one whole save.
TEST_F(VaultStoreTest, ConcurrentSavesNeverShareATemporaryFile) {
  std::vector<std::thread> savers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    savers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        if (!save_json(vault_, state_json(t * 100 + i))) ++failures;
      }
    });
  }
  for (auto& saver : savers) saver.join();
  EXPECT_EQ(failures.load(), 0);
  const auto loaded = load_json(vault_);
  ASSERT_TRUE(loaded) << loaded.error().to_string();
  EXPECT_EQ(names(), std::vector<std::string>{"vault.bin"});
}

TEST(ReplacementTempName, IsHiddenUniqueAndTellsItsTarget) {
  const fs::path target = "/data/vault.bin";
  const fs::path a = replacement_temp_path(target);
  const fs::path b = replacement_temp_path(target);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), target.parent_path());
  const std::string name = a.filename().string();
  EXPECT_TRUE(name.starts_with(".vault.bin.")) << name;
  EXPECT_TRUE(name.ends_with(".tmp")) << name;
  EXPECT_EQ(name.size(), std::string(".vault.bin.").size() + 16 + 4);
  EXPECT_EQ(replacement_temp_target(name), std::optional<std::string_view>("vault.bin"));
  // A long name is cut, so that the temporary name stays within what a file name may hold.
  const std::string long_name(250, 'x');
  const std::string long_temp = replacement_temp_path(fs::path("/d") / long_name).filename().string();
  EXPECT_LE(long_temp.size(), 255u);
  EXPECT_EQ(replacement_temp_target(long_temp), std::optional<std::string_view>(std::string_view(long_name).substr(0, 200)));
  for (const char* other : {"vault.tmp", ".vault.bin.tmp", ".vault.bin.0123456789abcdeg.tmp",
                            "vault.bin.0123456789abcdef.tmp", "..0123456789abcdef.tmp", ".x.0123456789ABCDEF.tmp"}) {
    EXPECT_EQ(replacement_temp_target(other), std::nullopt) << other;
  }
  EXPECT_EQ(replacement_temp_target(".x.0123456789abcdef.tmp"), std::optional<std::string_view>("x"));
}

TEST_F(VaultStoreTest, InterruptedSavesAreClearedWithoutFollowingOrOpeningAnything) {
  test::TempDir outside;
  const fs::path kept = outside.path() / "kept";
  { std::ofstream(kept) << "outside"; }
  const std::string leftover = replacement_temp_path(vault_).filename().string();
  const std::string link = replacement_temp_path(vault_).filename().string();
  const std::string fifo = replacement_temp_path(vault_).filename().string();
  const std::string folder = replacement_temp_path(vault_).filename().string();
  const std::string other_target = replacement_temp_path(tmp_.path() / "notes.txt").filename().string();
  { std::ofstream(tmp_.path() / leftover) << "partial"; }
  fs::create_symlink(kept, tmp_.path() / link);
  ASSERT_EQ(::mkfifo((tmp_.path() / fifo).c_str(), 0600), 0);
  fs::create_directory(tmp_.path() / folder);
  { std::ofstream(tmp_.path() / other_target) << "not ours"; }
  ASSERT_EQ(::mkfifo(temp_.c_str(), 0600), 0);  // the old fixed name
  { std::ofstream(tmp_.path() / "vault.lock"); }
  ASSERT_TRUE(save_json(vault_, state_json(3)));

  remove_interrupted_saves(test::open_folder(tmp_.path()));

  std::vector<std::string> expected = {folder, other_target, "vault.bin", "vault.lock"};
  std::ranges::sort(expected);
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(load_json(vault_), state_json(3));
  std::ifstream in(kept);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
}

// vault.bin is read only when it is a regular file, never through a link, and never waited on: each refusal
// comes at once, and nothing outside the folder is touched.
TEST_F(VaultStoreTest, LoadRefusesWhatIsNotARegularFileAtOnce) {
  test::TempDir outside;
  const fs::path elsewhere = outside.path() / "vault.bin";
  ASSERT_TRUE(save_json(elsewhere, state_json(1)));
  const auto outside_bytes = file_bytes(elsewhere);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string error;
  };
  const Case cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(vault_.c_str(), 0600), 0); }, "Serialization error: not a regular file"},
      {"link to a vault outside", [&] { fs::create_symlink(elsewhere, vault_); },
       "Serialization error: not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", vault_); }, "Serialization error: not a regular file"},
      {"folder", [&] { fs::create_directory(vault_); }, "Serialization error: Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    c.make();
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = load_vault(vault_, test::bytes(kPassword));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    ASSERT_FALSE(loaded) << c.what;
    EXPECT_EQ(loaded.error().to_string(), c.error) << c.what;
    fs::remove(vault_);
  }
  EXPECT_EQ(file_bytes(elsewhere), outside_bytes);
}

// A device node needs administrator rights to make.
TEST_F(VaultStoreTest, LoadRefusesADeviceAtOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "skipped: making a device node needs root";
  ASSERT_EQ(::mknod(vault_.c_str(), S_IFCHR | 0600, ::makedev(1, 5)), 0);  // what /dev/zero is
  const auto start = std::chrono::steady_clock::now();
  const auto loaded = load_vault(vault_, test::bytes(kPassword));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), AppError::serialization("not a regular file"));
}

// A file longer than the format can describe is refused by its size, before anything is read.
TEST_F(VaultStoreTest, LoadRefusesAFileLargerThanTheFormatAllows) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  fs::resize_file(vault_, kVaultFileMaxSize + 1);  // sparse: costs no disk
  EXPECT_EQ(load_vault(vault_, test::bytes(kPassword)).error(), AppError::serialization("file too large"));
  EXPECT_EQ(read_whole_file(vault_, 3900).error(), AppError::serialization("file too large"));
}

TEST_F(VaultStoreTest, RefusedSavesWriteNothing) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  const auto before = file_bytes(vault_);
  const test::UntouchedRegion huge;
  ASSERT_TRUE(huge.ok());

  EXPECT_EQ(save_vault_json(vault_, huge.bytes(), test::bytes(kPassword), test::kTinyCosts).error(),
            AppError::serialization("vault too large to save"));
  EXPECT_EQ(save_vault_json(vault_, test::bytes("{}"), test::bytes(kPassword), crypto::KdfParams{8, 0, 1}).error(),
            AppError::crypto("time cost is too small"));

  EXPECT_EQ(file_bytes(vault_), before);
  EXPECT_EQ(names(), std::vector<std::string>{"vault.bin"});
}

// ---- the store on vault records ----------------------------------------------------------------------------

Vault vault_with_entry(std::string title) {
  Vault vault;
  Entry entry;
  entry.id = Uuid::generate_v4();
  entry.title = std::move(title);
  entry.password = "s3cret";
  entry.created_at = entry.updated_at = UtcTime::now();
  vault.entries.push_back(entry);
  return vault;
}

TEST_F(VaultStoreTest, NewEmptyVaultAtLevelOneIs3900BytesWithTheHeaderItNeeds) {
  ASSERT_TRUE(save_vault(vault_, Vault{}, test::bytes(kPassword), crypto::kNewVaultKdfLevel));
  const auto file = file_bytes(vault_);
  ASSERT_EQ(file.size(), 3900u);
  EXPECT_EQ(test::text(std::span(file).first(8)), std::string("VAULT\x01\x01\x00", 8));
  const auto header = *read_vault_header(file);
  EXPECT_EQ(header.costs, (crypto::KdfParams{65536, 3, 1}));

  const auto loaded = load_vault(vault_, test::bytes(kPassword));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->vault, Vault{});
  EXPECT_EQ(loaded->kdf_level, 1);
}

TEST_F(VaultStoreTest, AFileAtOtherCostsIsRewrittenAtTheNearestPreset) {
  const Vault vault = vault_with_entry("github");
  const std::string json = encode_vault_compact(vault);
  ASSERT_TRUE(save_vault_json(vault_, test::bytes(json), test::bytes(kPassword), crypto::KdfParams{40448, 2, 1}));

  const auto loaded = load_vault(vault_, test::bytes(kPassword));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->vault, vault);
  EXPECT_EQ(loaded->kdf_level, 0);

  ASSERT_TRUE(save_vault(vault_, loaded->vault, test::bytes(kPassword), loaded->kdf_level));
  EXPECT_EQ(read_vault_header(file_bytes(vault_))->costs, crypto::KDF_PRESETS[0]);
  EXPECT_EQ(load_vault(vault_, test::bytes(kPassword))->vault, vault);
}

TEST_F(VaultStoreTest, PayloadThatIsNotAVaultIsASerializationError) {
  const std::string json = encode_vault_compact(Vault{});
  struct Case {
    std::string payload;
    std::string detail_start;
  };
  const Case cases[] = {
      {json + "x", "trailing characters at line 1 column"},
      {json + " \n\t", ""},  // whitespace may follow
      {R"({"entries":[]})", "missing field `folders` at line 1 column"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(save_json(vault_, c.payload));
    const auto loaded = load_vault(vault_, test::bytes(kPassword));
    if (c.detail_start.empty()) {
      EXPECT_TRUE(loaded) << c.payload;
      continue;
    }
    ASSERT_FALSE(loaded) << c.payload;
    EXPECT_EQ(loaded.error().kind, AppErrorKind::Serialization);
    EXPECT_TRUE(loaded.error().detail.starts_with(c.detail_start)) << loaded.error().detail;
  }
}

TEST_F(VaultStoreTest, LoadPassesFileErrorsThrough) {
  EXPECT_EQ(load_vault(vault_, test::bytes(kPassword)).error().kind, AppErrorKind::Serialization);
  ASSERT_TRUE(save_json(vault_, encode_vault_compact(Vault{})));
  EXPECT_EQ(load_vault(vault_, test::bytes("wrong")).error(), AppError::invalid_password());
  EXPECT_FALSE(save_vault(vault_, Vault{}, test::bytes(kPassword), 3));  // no such level
}

// persist_vault writes where the data folder is; APPDATA points it at the test's folder.
class PersistVaultTest : public VaultStoreTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("APPDATA")) saved_ = old;
    ::setenv("APPDATA", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_) ::setenv("APPDATA", saved_->c_str(), 1);
    else ::unsetenv("APPDATA");
  }
  fs::path data_vault_ = tmp_.path() / "com.quorix.app" / "vault.bin";
  std::optional<std::string> saved_;
};

TEST_F(PersistVaultTest, SavesTheSessionAndAFailedSaveKeepsTheFileAsItWas) {
  QUORIX_SKIP_WITHOUT_MOUNTS();
  Session session;
  session.vault = vault_with_entry("first");
  session.master_password = crypto::SecretBytes::from_text(kPassword);
  session.kdf_level = 0;
  ASSERT_TRUE(persist_vault(session));
  EXPECT_EQ(load_vault(data_vault_, test::bytes(kPassword))->vault, session.vault);

  // The data folder is read-only: the save fails, the file keeps the previous state, the session keeps the
  // change for the next save.
  const Vault saved_state = session.vault;
  session.vault.entries.push_back(vault_with_entry("second").entries[0]);
  {
    auto read_only = test::ScopedMount::bind(data_vault_.parent_path(), true);
    ASSERT_TRUE(read_only.ok());
    const auto failed = persist_vault(session);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), AppError::serialization("Read-only file system (os error 30)"));
  }
  EXPECT_EQ(load_vault(data_vault_, test::bytes(kPassword))->vault, saved_state);
  EXPECT_EQ(session.vault.entries.size(), 2u);

  ASSERT_TRUE(persist_vault(session));
  EXPECT_EQ(load_vault(data_vault_, test::bytes(kPassword))->vault, session.vault);
}

// A child process saves in a loop and is killed at a random moment, 200 times. Every time, the vault file must open
// with the password and hold either the state before the child started or the one it was saving.
TEST_F(VaultStoreTest, KilledMidSaveTheFileHoldsTheOldOrTheNewState) {
  ASSERT_TRUE(save_json(vault_, state_json(0)));
  // Kill within a few save durations, so that deaths fall before, during and after each step of a save.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(save_json(vault_, state_json(0)));
  const auto save_time = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  std::mt19937 rng(12345);
  long longest_delay_us = 5 * std::max<long>(save_time.count(), 200);

  int old_state = 0, new_seen = 0, rounds_without_new = 0;
  for (int round = 0; round < 200; ++round) {
    // A forked child first pays for copying the pages it touches, which on a slow or sanitized build can take
    // longer than the parent's save: while no child gets through a save, the kills wait longer.
    if (rounds_without_new == 10) {
      longest_delay_us *= 2;
      rounds_without_new = 0;
    }
    std::uniform_int_distribution<long> delay_us(0, longest_delay_us);
    const int new_state = old_state + 1;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      while (true) {
        if (!save_json(vault_, state_json(new_state))) ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child failed on its own";

    const auto loaded = load_json(vault_);
    ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.error().to_string();
    ASSERT_TRUE(*loaded == state_json(old_state) || *loaded == state_json(new_state)) << *loaded;
    if (*loaded == state_json(new_state)) {
      ++new_seen;
      old_state = new_state;
      rounds_without_new = 0;
    } else {
      ++rounds_without_new;
    }
  }
  RecordProperty("rounds_with_new_state", new_seen);
  std::cout << "rounds that ended with the new state: " << new_seen << " of 200\n";
  EXPECT_GT(new_seen, 0) << "the child never finished a save, so nothing was tested";
}

}  // namespace
}  // namespace quorix::store
