#include "crypto/vault_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "crypto/atomic_file.hpp"
#include "crypto_test_support.hpp"

namespace quorix::crypto {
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
  test::TempDir tmp_;
  fs::path vault_ = tmp_.path() / "vault.bin";
  fs::path temp_ = tmp_.path() / "vault.tmp";
};

TEST_F(VaultStoreTest, SaveReplacesTheFileAndLeavesNoTemporary) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  ASSERT_TRUE(save_json(vault_, state_json(2)));
  EXPECT_EQ(load_json(vault_), state_json(2));
  EXPECT_FALSE(fs::exists(temp_));
  EXPECT_EQ(fs::status(vault_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(vault_temp_path(vault_), temp_);
}

TEST_F(VaultStoreTest, ALeftoverTemporaryIsOverwritten) {
  { std::ofstream(temp_) << std::string(10000, 'z'); }
  fs::permissions(temp_, fs::perms::all);
  ASSERT_TRUE(save_json(vault_, state_json(7)));
  EXPECT_EQ(load_json(vault_), state_json(7));
  EXPECT_EQ(fs::file_size(vault_), 3900u);
  EXPECT_EQ(fs::status(vault_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(VaultStoreTest, MissingFileIsASerializationError) {
  EXPECT_EQ(load_json(vault_).error(), AppError::serialization("No such file or directory (os error 2)"));
}

// Fault injection from the outside: a folder where the temporary file has to go.
TEST_F(VaultStoreTest, SaveThatCannotCreateTheTemporaryChangesNothing) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  const auto before = *read_whole_file(vault_);
  fs::create_directory(temp_);

  const auto saved = save_json(vault_, state_json(2));

  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), AppError::serialization("Is a directory (os error 21)"));
  EXPECT_EQ(*read_whole_file(vault_), before);
  EXPECT_EQ(load_json(vault_), state_json(1));
}

TEST_F(VaultStoreTest, RefusedSavesWriteNothing) {
  ASSERT_TRUE(save_json(vault_, state_json(1)));
  const auto before = *read_whole_file(vault_);
  const test::UntouchedRegion huge;
  ASSERT_TRUE(huge.ok());

  EXPECT_EQ(save_vault_json(vault_, huge.bytes(), test::bytes(kPassword), test::kTinyCosts).error(),
            AppError::serialization("vault too large to save"));
  EXPECT_EQ(save_vault_json(vault_, test::bytes("{}"), test::bytes(kPassword), KdfParams{8, 0, 1}).error(),
            AppError::crypto("time cost is too small"));

  EXPECT_EQ(*read_whole_file(vault_), before);
  EXPECT_FALSE(fs::exists(temp_));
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
  ASSERT_TRUE(save_vault(vault_, Vault{}, test::bytes(kPassword), kNewVaultKdfLevel));
  const auto file = *read_whole_file(vault_);
  ASSERT_EQ(file.size(), 3900u);
  EXPECT_EQ(test::text(std::span(file).first(8)), std::string("VAULT\x01\x01\x00", 8));
  const auto header = *read_vault_header(file);
  EXPECT_EQ(header.costs, (KdfParams{65536, 3, 1}));

  const auto loaded = load_vault(vault_, test::bytes(kPassword));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->vault, Vault{});
  EXPECT_EQ(loaded->kdf_level, 1);
}

TEST_F(VaultStoreTest, AFileAtOtherCostsIsRewrittenAtTheNearestPreset) {
  const Vault vault = vault_with_entry("github");
  const std::string json = encode_vault_compact(vault);
  ASSERT_TRUE(save_vault_json(vault_, test::bytes(json), test::bytes(kPassword), KdfParams{40448, 2, 1}));

  const auto loaded = load_vault(vault_, test::bytes(kPassword));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->vault, vault);
  EXPECT_EQ(loaded->kdf_level, 0);

  ASSERT_TRUE(save_vault(vault_, loaded->vault, test::bytes(kPassword), loaded->kdf_level));
  EXPECT_EQ(read_vault_header(*read_whole_file(vault_))->costs, KDF_PRESETS[0]);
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
  Session session;
  session.vault = vault_with_entry("first");
  session.master_password = SecretBytes::from_text(kPassword);
  session.kdf_level = 0;
  ASSERT_TRUE(persist_vault(session));
  EXPECT_EQ(load_vault(data_vault_, test::bytes(kPassword))->vault, session.vault);

  // The temporary file cannot be created: the save fails, the file keeps the previous state, the session keeps
  // the change for the next save.
  const Vault saved_state = session.vault;
  session.vault.entries.push_back(vault_with_entry("second").entries[0]);
  fs::create_directory(vault_temp_path(data_vault_));
  const auto failed = persist_vault(session);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), AppError::serialization("Is a directory (os error 21)"));
  EXPECT_EQ(load_vault(data_vault_, test::bytes(kPassword))->vault, saved_state);
  EXPECT_EQ(session.vault.entries.size(), 2u);

  fs::remove(vault_temp_path(data_vault_));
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
  std::uniform_int_distribution<long> delay_us(0, 5 * std::max<long>(save_time.count(), 200));

  int old_state = 0, new_seen = 0;
  for (int round = 0; round < 200; ++round) {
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
    }
  }
  RecordProperty("rounds_with_new_state", new_seen);
  std::cout << "rounds that ended with the new state: " << new_seen << " of 200\n";
  EXPECT_GT(new_seen, 0) << "the child never finished a save, so nothing was tested";
}

}  // namespace
}  // namespace quorix::crypto
