/*
 * Checks the holder of the one open vault session and the functions that discard a session.
 * Locking the state yields a guard or an error, and the session is replaced, required or taken
 * through that guard, which keeps other threads out until it goes out of scope. An exception that
 * unwinds through a live guard leaves the state refusing later locks. The tests therefore put
 * guards in inner blocks, so that each is gone before the next lock.
 */
#include "store/session.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "crypto_test_support.hpp"

namespace quorix::store {
namespace {

// Builds a session in memory with a password and a single entry; no vault file is involved. The
// title lets a test tell which session it got back.
Session session_with(std::string_view password, std::string_view title = "first") {
  Session s;
  s.master_password = crypto::SecretBytes::from_text(password);
  s.kdf_level = 0;
  Entry entry;
  entry.title = std::string(title);
  s.vault.entries.push_back(entry);
  return s;
}

TEST(SessionState, StartsLockedAndRequireSaysSo) {
  SessionState state;
  auto guard = state.lock();
  ASSERT_TRUE(guard);
  EXPECT_FALSE(guard->has_session());
  EXPECT_EQ(guard->require().error(), AppError::vault_locked());
  guard->take();  // locking a locked vault changes nothing
  EXPECT_FALSE(guard->has_session());
}

TEST(SessionState, ReplaceAndTake) {
  SessionState state;
  {
    auto guard = state.lock();
    guard->replace(session_with("old password", "old"));
    // The holder has room for one session, so the second replaces the first; the next block finds
    // the new password and title.
    guard->replace(session_with("new password", "new"));
  }
  {
    auto guard = state.lock();
    auto session = guard->require();
    ASSERT_TRUE(session);
    EXPECT_EQ(test::text((*session)->master_password.span()), "new password");
    EXPECT_EQ((*session)->vault.entries.at(0).title, "new");
    (*session)->vault.entries.clear();  // changes stay in the holder between commands
  }
  {
    auto guard = state.lock();
    EXPECT_TRUE((*guard->require())->vault.entries.empty());
    guard->take();
    EXPECT_EQ(guard->require().error(), AppError::vault_locked());
  }
}

TEST(SessionState, AFailureThatUnwindsWhileLockedPoisonsItForGood) {
  SessionState state;
  // This guard is a temporary that ends with the statement, in the normal way, so it does not
  // poison the state.
  state.lock()->replace(session_with("pw"));
  try {
    // The guard is destroyed while the exception unwinds out of this block, and that is what
    // poisons the state.
    auto guard = state.lock();
    throw std::runtime_error("a command ends abnormally");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(state.is_poisoned());
  // Trying twice shows that a refused lock does not clear the condition.
  for (int i = 0; i < 2; ++i) {
    const auto again = state.lock();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), AppError::mutex_poisoned());
  }
}

TEST(SessionState, AnExceptionCaughtInsideTheLockDoesNotPoison) {
  SessionState state;
  {
    // The guard outlives the inner try block, so by the time it is destroyed the exception has
    // been dealt with and the block ends normally.
    auto guard = state.lock();
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_FALSE(state.is_poisoned());
  EXPECT_TRUE(state.lock());
}

TEST(SessionState, CommandsRunOneAfterAnother) {
  SessionState state;
  state.lock()->replace(session_with("pw"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&state] {
      for (int i = 0; i < 200; ++i) {
        // Held until the end of the iteration, so that the size read and the push form one step.
        auto guard = state.lock();
        auto& entries = (*guard->require())->vault.entries;
        // Read, then write: lost updates would show if two holders overlapped.
        const auto n = entries.size();
        Entry entry;
        entry.position = static_cast<std::int32_t>(n);
        entries.push_back(entry);
      }
    });
  }
  // The threads use the state by reference, so they must finish before it is read here and before
  // it goes out of scope.
  for (auto& t : threads) t.join();
  // The 1 is the entry session_with() adds; 8 threads with 200 pushes each add 1600 more.
  EXPECT_EQ((*state.lock()->require())->vault.entries.size(), 1u + 8 * 200);
}

TEST(DropSession, WipesThePasswordAndReleasesEverything) {
  Session s = session_with("hunter2 hunter2");
  drop_session(s);
  EXPECT_EQ(s.master_password.size(), 0u);
  // A capacity of zero shows that the memory was released and not just marked as empty.
  EXPECT_EQ(s.master_password.capacity(), 0u);
  EXPECT_TRUE(s.vault.entries.empty());

  std::optional<Session> open = session_with("pw");
  drop_optional_session(open);
  EXPECT_FALSE(open.has_value());
  drop_optional_session(open);  // nothing there: nothing happens
}

}  // namespace
}  // namespace quorix::store
