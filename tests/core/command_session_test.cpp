// The frame's session steps: one lock, the locked and poisoned answers, and a change undone when its save fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "commands/frame/command_context.hpp"
#include "config/app_identity.hpp"
#include "fault_injection.hpp"

namespace quorix::commands {
namespace {

// The vault in this session starts without folders, so a count of 0 after a failed change means
// that the added folder was taken out again.
store::Session open_session() {
  store::Session session;
  session.master_password = crypto::SecretBytes::from_text("correct horse");
  session.kdf_level = 0;
  return session;
}

// Both steps would succeed if they were run, so the errors can come only from the frame, which
// must refuse before it calls them.
TEST(CommandSessionTest, WithoutAVaultTheCommandAnswersVaultLocked) {
  CommandEnvironment environment;
  CommandContext context("list_entries", environment);
  auto read = context.read_vault([](const store::Session&) -> Result<int> { return 1; });
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().to_string(), "Vault is locked");
  auto change = context.change_vault([](store::Session&) -> Result<void> { return {}; });
  ASSERT_FALSE(change);
  EXPECT_EQ(change.error().to_string(), "Vault is locked");
}

TEST(CommandSessionTest, AFailedChangeLeavesTheVaultAsItWas) {
  CommandEnvironment environment;
  // The result of lock() lives only until the end of this statement. Kept in a variable, it would
  // still hold the lock when change_vault asks for it.
  environment.sessions.lock().value().replace(open_session());
  CommandContext context("add_folder", environment);
  // The folder is added before the error is returned, so the frame has to undo a change already
  // made in memory. No save is involved here.
  auto change = context.change_vault([](store::Session& session) -> Result<void> {
    session.vault.folders.emplace_back();
    return fail(AppError::serialization("Folder name too long"));
  });
  ASSERT_FALSE(change);
  auto count =
      context.read_vault([](const store::Session& s) -> Result<std::size_t> { return s.vault.folders.size(); });
  EXPECT_EQ(count.value(), 0u);
}

TEST(CommandSessionTest, AFailedSaveLeavesTheVaultAsItWasAndRunsTheUndoSteps) {
  const auto folder = std::filesystem::temp_directory_path() / ("quorix-session-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  // Stands before the folders are made, so a skipped run leaves nothing behind.
  QUORIX_SKIP_WITHOUT_MOUNTS();
  // The data folder mounted read-only: the save cannot create its temporary file.
  std::filesystem::create_directories(folder / config::kAppIdentifier);
  // The folder must exist before it can be mounted, and the mount must be in place before
  // change_vault tries to save.
  auto read_only = test::ScopedMount::bind(folder / config::kAppIdentifier, true);
  ASSERT_TRUE(read_only.ok());
  ::setenv("APPDATA", folder.c_str(), 1);
  CommandEnvironment environment;
  environment.sessions.lock().value().replace(open_session());
  CommandContext context("add_folder", environment);
  int undone = 0;
  // The step itself reports success, so the failure can only come from the save that follows it.
  // The registered undo step must then run exactly once, beside the restoring of the vault.
  auto change = context.change_vault([&](store::Session& session, VaultRollback<Vault>& rollback) -> Result<void> {
    session.vault.folders.emplace_back();
    rollback.on_rollback([&] { ++undone; });
    return {};
  });
  EXPECT_FALSE(change);
  EXPECT_EQ(undone, 1);
  // Reading must still work here: a failed save neither locks the session nor poisons it.
  auto count =
      context.read_vault([](const store::Session& s) -> Result<std::size_t> { return s.vault.folders.size(); });
  EXPECT_EQ(count.value(), 0u);
  ::unsetenv("APPDATA");
  // The mount has to go first, because remove_all cannot delete a folder that is still a mount
  // point and would throw.
  read_only.release();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorix::commands
