/*
 * Checks a scope guard over a list: changes made after it is set up stay only if the save given to
 * commit succeeds. Steps registered for after the save then run in order; on failure the list is
 * restored and the undo steps run backwards.
 */
#include "commands/frame/vault_rollback.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quorix::commands {
namespace {

using Items = std::vector<std::string>;

Result<void> save_ok() { return {}; }
Result<void> save_fails() { return fail(AppError::serialization("No space left on device")); }

TEST(VaultRollbackTest, SavedChangeStaysAndRunsOnlyTheAfterSaveStepsInOrder) {
  Items vault{"a"};
  std::vector<int> steps;
  {
    VaultRollback change(vault);
    vault.push_back("b");
    change.on_rollback([&] { steps.push_back(-1); });
    change.after_save([&] { steps.push_back(1); });
    change.after_save([&] { steps.push_back(2); });
    EXPECT_TRUE(steps.empty()) << "nothing runs before the save";
    EXPECT_TRUE(change.commit(save_ok).has_value());
  }
  EXPECT_EQ(vault, (Items{"a", "b"}));
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST(VaultRollbackTest, FailedSaveRestoresVaultAndUndoesSideEffectsInReverse) {
  Items vault{"a"};
  std::vector<int> undone;
  {
    VaultRollback change(vault);
    vault.push_back("b");
    change.on_rollback([&] { undone.push_back(1); });
    change.on_rollback([&] { undone.push_back(2); });
    // Must not run: 99 would show up in the list.
    change.after_save([&] { undone.push_back(99); });
    const auto saved = change.commit(save_fails);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().to_string(), "Serialization error: No space left on device");
  }
  // Checked after the scope ends, so restoring may happen in commit or in the destructor.
  EXPECT_EQ(vault, Items{"a"});
  EXPECT_EQ(undone, (std::vector<int>{2, 1}));
}

TEST(VaultRollbackTest, ReturningWithoutCommitRestores) {
  Items vault{"a"};
  {
    VaultRollback change(vault);
    // No commit follows, so leaving the scope alone must bring the item back.
    vault.clear();
  }
  EXPECT_EQ(vault, Items{"a"});
}

}  // namespace
}  // namespace quorix::commands
