/*
 * Drives the vault's life through named commands such as create, unlock, lock and reset, comparing
 * exact JSON answers, the file on disk and the trace lines. The tests but the last share a fixture
 * whose dispatcher keeps its session between calls, so the order of commands within a test
 * matters. Several plant or damage the file directly between commands to steer what create and
 * unlock find. The last test builds its own dispatcher, because its extra command leaves the
 * session holder unusable.
 */
#include "commands/vault/vault_lifecycle_commands.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "commands/frame/command_registry.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using namespace testing::answers;
using testing::read_file;
using testing::write_file;


// Builds the value from the highest byte down: 00 00 01 00 gives 0, 1, 256, then 65536. The cast
// keeps a char of 0x80 or more from being sign-extended.
std::uint32_t u32_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return v;
}

class VaultLifecycleTest : public testing::VaultCommandTest {};

TEST_F(VaultLifecycleTest, CreateCountsThePasswordInBytes) {
  // The limits are 8 and 512 bytes, both allowed. The accented case has only four letters but
  // passes, and blanks at the ends count.
  const struct {
    std::string password;
    const char* answer;
  } cases[] = {
      {"seven77", "{\"err\":\"Serialization error: Password must be at least 8 characters\"}"},
      {"", "{\"err\":\"Serialization error: Password must be at least 8 characters\"}"},
      {std::string(513, 'p'), "{\"err\":\"Serialization error: Password too long\"}"},
      {std::string(512, 'p'), kOk},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", kOk},  // four two-byte letters: 8 bytes
      {"  eight ", kOk},                           // not trimmed: 8 bytes with its blanks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer("create_vault", password_request(c.password)), c.answer) << c.password.size();
    if (std::string(c.answer) == kOk) {
      EXPECT_EQ(answer("is_unlocked"), "{\"ok\":true}");
      EXPECT_EQ(answer("verify_master_password", password_request(c.password)), "{\"ok\":true}");
      EXPECT_EQ(answer("reset_vault"), kNull);  // makes room for the next case
    } else {
      EXPECT_FALSE(fs::exists(vault_path()));
    }
  }
  EXPECT_TRUE(trace.take() == std::vector<std::string>(3, "cmd=lock lock requested"))
      << "create_vault writes no trace line; each reset writes the lock line";
}

TEST_F(VaultLifecycleTest, ANewVaultIsALevelOneFileOfTheFixedSizeWithTheCreationSettings) {
  create_vault("correct horse");
  EXPECT_EQ(answer("is_unlocked"), "{\"ok\":true}");
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":true}");
  const std::string file = read_file(vault_path());
  ASSERT_EQ(file.size(), 3900u);
  EXPECT_EQ(file.substr(0, 8), std::string("VAULT\x01\x01\x00", 8));
  EXPECT_EQ(u32_at(file, 24), 65536u);
  EXPECT_EQ(u32_at(file, 28), 3u);
  EXPECT_EQ(u32_at(file, 32), 1u);
  // The mask drops everything outside the nine permission bits; exactly 0600 must remain.
  EXPECT_EQ(fs::status(vault_path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(answer("get_settings"),
            "{\"ok\":{\"lock_timeout_secs\":300,\"clipboard_clear_secs\":30,\"theme\":\"dark\",\"density\":"
            "\"comfortable\",\"lock_on_minimize\":false,\"lock_on_blur\":false,\"reveal_timeout_secs\":5,"
            "\"secure_mode\":false,\"remember_view_password_session\":false,\"has_view_password\":false,"
            "\"hide_backup_codes\":false,\"reduced_motion\":false,\"blur_on_focus_loss\":true,\"blur_strength_px\":12,"
            "\"blur_when_minimized\":true}}");
  // What is stored, as the unredacted export shows it after a fresh unlock: no hash, a 16-byte salt.
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request("correct horse")), kOk);
  const Answer exported = run("export_vault");
  ASSERT_TRUE(exported.ok);
  EXPECT_EQ(exported.json.find("view_password_hash"), std::string::npos);
  // The export is JSON text inside a JSON string, so its quotes appear with backslashes.
  const auto salt = exported.json.find("\\\"attachment_salt\\\": [");
  ASSERT_NE(salt, std::string::npos);
  const auto salt_end = exported.json.find(']', salt);
  // Sixteen numbers in a list are parted by fifteen commas.
  EXPECT_EQ(std::count(exported.json.begin() + salt, exported.json.begin() + salt_end, ','), 15);
}

TEST_F(VaultLifecycleTest, CreateRefusesToReplaceAVaultButReplacesAShortFile) {
  // No command has run yet, so the data folder has to be made by hand before a file is planted.
  fs::create_directories(data_dir());
  // At 60 bytes, the length of a full header, a file counts as a vault even though this one has no
  // magic, and creation leaves it untouched. The 10-byte file below falls short and gives way.
  const std::string sixty(60, 'v');
  write_file(vault_path(), sixty);
  EXPECT_EQ(answer("create_vault", password_request("correct horse")),
            "{\"err\":\"Not implemented: Vault already exists. Use Unlock instead.\"}");
  EXPECT_EQ(read_file(vault_path()), sixty);
  EXPECT_EQ(answer("is_unlocked"), "{\"ok\":false}");

  write_file(vault_path(), "0123456789");
  create_vault("correct horse");
  EXPECT_EQ(fs::file_size(vault_path()), 3900u);
}

TEST_F(VaultLifecycleTest, TwoCreationsAtOnceMakeOneVault) {
  // Both requests are sent before either answer is awaited, so the two creations can overlap.
  // Either may win, so only the pairing of one success and one refusal is fixed. The callbacks
  // hold the promises by reference, and both futures are waited for before any check can leave the
  // test.
  std::promise<Answer> first, second;
  dispatcher->dispatch("create_vault", password_request("first password"), [&](Answer a) { first.set_value(a); });
  dispatcher->dispatch("create_vault", password_request("second password"), [&](Answer a) { second.set_value(a); });
  const Answer a = first.get_future().get(), b = second.get_future().get();
  const std::string refused = "\"Not implemented: Vault already exists. Use Unlock instead.\"";
  ASSERT_NE(a.ok, b.ok) << a.json << " / " << b.json;
  EXPECT_EQ((a.ok ? b : a).json, refused);
  // Unlocking with the winner's password shows that the loser wrote nothing over the file.
  const std::string winner = a.ok ? "first password" : "second password";
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("unlock", password_request(winner)), kOk);
}

TEST_F(VaultLifecycleTest, UnlockAnswersByTheStateOfTheFile) {
  create_vault("correct horse");
  const std::string vault = read_file(vault_path());
  EXPECT_EQ(answer("lock"), kNull);
  std::string bad_magic = vault, version_two = vault, reserved = vault;
  bad_magic[5] = 0x02;
  version_two[6] = 0x02;
  reserved[7] = 0x7F;  // never read

  // A missing file and an empty one answer differently: nothing there means no vault, while 0 to
  // 59 bytes count as an older version.
  const struct {
    std::optional<std::string> file;
    const char* password;
    const char* answer;
  } cases[] = {
      {std::nullopt, "correct horse", "{\"err\":\"Not implemented: No vault found. Create one first.\"}"},
      {"", "correct horse",
       "{\"err\":\"Vault file is from an older version. Delete it and create a new vault.\"}"},
      {vault.substr(0, 59), "correct horse",
       "{\"err\":\"Vault file is from an older version. Delete it and create a new vault.\"}"},
      {bad_magic, "correct horse", "{\"err\":\"Vault corrupted or tampered\"}"},
      {version_two, "correct horse", "{\"err\":\"Unsupported vault version\"}"},
      {vault, "Correct horse", "{\"err\":\"Invalid password\"}"},
      {vault, "", "{\"err\":\"Invalid password\"}"},
      {reserved, "correct horse", kOk},
      {vault, "correct horse", kOk},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // Each case starts from no file, so the nullopt case needs only to skip the write.
    fs::remove(vault_path(), ec);
    if (c.file) write_file(vault_path(), *c.file);
    EXPECT_EQ(answer("unlock", password_request(c.password)), c.answer) << c.answer;
    const bool opened = std::string(c.answer) == kOk;
    EXPECT_EQ(answer("is_unlocked"), opened ? "{\"ok\":true}" : "{\"ok\":false}");
    // Closes what the case may have opened; otherwise a failing unlock in the next one would keep
    // that session and is_unlocked would stay true.
    EXPECT_EQ(answer("lock"), kNull);
  }
  const auto lines = trace.take();
  // The lock calls leave lines of their own, so only the unlock lines are counted, one for each
  // case.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "cmd=unlock unlock requested"), std::ssize(cases))
      << "unlock writes its line also when it fails";
}

// A failed unlock must not drop the session that was open before it; only a successful one puts a
// new session in its place.
TEST_F(VaultLifecycleTest, UnlockReplacesAnOpenSessionAndAFailedOneKeepsIt) {
  create_vault("correct horse");
  EXPECT_EQ(answer("unlock", password_request("wrong horse")), "{\"err\":\"Invalid password\"}");
  EXPECT_EQ(answer("is_unlocked"), "{\"ok\":true}");
  EXPECT_EQ(answer("unlock", password_request("correct horse")), kOk);
  EXPECT_EQ(answer("is_unlocked"), "{\"ok\":true}");
  EXPECT_EQ(answer("verify_master_password", password_request("correct horse")), "{\"ok\":true}");
}

TEST_F(VaultLifecycleTest, LockEndsTheSessionAndIsHarmlessTwice) {
  create_vault("correct horse");
  // Empties the trace, so that the last check sees the two lock lines alone.
  trace.take();
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("lock"), kNull);
  EXPECT_EQ(answer("is_unlocked"), "{\"ok\":false}");
  EXPECT_EQ(answer("get_settings"), kLocked);
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":true}");
  EXPECT_EQ(trace.take(), std::vector<std::string>(2, "cmd=lock lock requested"));
}

TEST_F(VaultLifecycleTest, VaultExistsForAnyNonEmptyFile) {
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":false}");
  EXPECT_TRUE(fs::is_directory(data_dir())) << "looking creates the data folder";
  write_file(vault_path(), "");
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":false}");
  // One byte is enough here, although unlock would call such a file an older version.
  write_file(vault_path(), "x");
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":true}");
  EXPECT_TRUE(trace.take().empty());
}

// A command that fails abnormally while it holds the session lock: the holder is poisoned for good.
Result<void> poison_the_holder(CommandContext& context) {
  // Must be a named local: a temporary would let go of the lock at the end of the statement,
  // before the throw.
  auto guard = context.lock_session();
  throw std::runtime_error("abnormal end");
}
// Added beside the built-in commands, which stay available on the same dispatcher.
constexpr CommandEntry kPoisoner[] = {{"poison_the_holder", command<poison_the_holder>}};

TEST(VaultLifecyclePoisonTest, APoisonedHolderAnswersSoButStillLocks) {
  // Declared in this order so that on exit the dispatcher goes first, then the APPDATA setting,
  // then the folder.
  test::TempDir root;
  testing::ScopedAppdata appdata(root.path());
  Dispatcher dispatcher(HostActions{}, kPoisoner);
  using testing::call;
  ASSERT_TRUE(call(dispatcher, "create_vault", "{\"request\":{\"password\":\"correct horse\"}}").ok);
  EXPECT_FALSE(call(dispatcher, "poison_the_holder").ok);
  // Lock itself reports the error too, and so does unlock with the right password below: the
  // poisoned state does not clear.
  for (const char* name : {"is_unlocked", "lock", "get_settings"}) {
    EXPECT_EQ(call(dispatcher, name).json, "\"Mutex poison error\"") << name;
  }
  EXPECT_EQ(call(dispatcher, "unlock", "{\"request\":{\"password\":\"correct horse\"}}").json,
            "\"Mutex poison error\"");
  EXPECT_EQ(call(dispatcher, "vault_exists").json, "true") << "commands without the session go on working";
}

}  // namespace
}  // namespace quorix::commands
