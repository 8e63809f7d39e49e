/*
 * Drives the dispatcher from outside: which names it takes, which thread runs a command, what the
 * answers look like and how draining ends. Most tests send a command through the helper, which
 * blocks until the answer arrives. The drain test calls dispatch directly, because its command
 * answers only after the test releases it. The two sides of that test meet in g_hold, in a fixed
 * order: started, a drain that times out, released, a drain that succeeds.
 */
#include "commands/command_api.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "commands/command_table.hpp"
#include "commands/frame/command_registry.hpp"
#include "dispatcher_test_support.hpp"

namespace quorix::commands {
namespace {

using testing::call;

TEST(DispatcherTest, KnowsExactlyTheSixtyOneNames) {
  // The table holds only the pool commands, 59 of them; exit_app and open_devtools make up the 61
  // and are checked by name below.
  EXPECT_EQ(pool_commands().size() + 2, 61u);
  for (const CommandEntry& entry : pool_commands()) {
    EXPECT_TRUE(Dispatcher::knows(entry.name)) << entry.name;
    // Compares addresses, not names: of two entries sharing a name, the lookup could return only
    // one, so the other would fail here.
    EXPECT_EQ(find_pool_command(entry.name), &entry) << "names are unique: " << entry.name;
  }
  EXPECT_TRUE(Dispatcher::knows("exit_app"));
  EXPECT_TRUE(Dispatcher::knows("open_devtools"));
  for (const char* near_miss : {"Lock", "lock ", "lockx", " lock", "", "LOCK", "get_app_version\n"}) {
    EXPECT_FALSE(Dispatcher::knows(near_miss)) << near_miss;
  }
}

TEST(DispatcherTest, UnknownNameAnswersWithTheNameAsSent) {
  Dispatcher dispatcher{HostActions{}};
  // The trailing space is kept, hence two spaces before "not found".
  EXPECT_EQ(call(dispatcher, "lock ").json, "\"Command lock  not found\"");
  const Answer answer = call(dispatcher, "Lock");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, "\"Command Lock not found\"");
  EXPECT_EQ(call(dispatcher, "say \"hi\"").json, "\"Command say \\\"hi\\\" not found\"");
}

TEST(DispatcherTest, HostCommandsRunOnTheCallingThreadAndAnswerNull) {
  std::thread::id exit_thread, devtools_thread;
  int exits = 0, devtools = 0;
  Dispatcher dispatcher{HostActions{[&] { ++exits, exit_thread = std::this_thread::get_id(); },
                                    [&] { ++devtools, devtools_thread = std::this_thread::get_id(); }}};
  bool answered = false;
  // The callback sets a plain bool without a lock, which holds only because a host command answers
  // on this thread, inside dispatch.
  dispatcher.dispatch("open_devtools", "{\"ignored\":1}", [&](Answer a) {
    answered = true;
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.json, "null");
  });
  EXPECT_TRUE(answered) << "answered before dispatch returned";
  EXPECT_EQ(devtools, 1);
  EXPECT_EQ(devtools_thread, std::this_thread::get_id());

  const Answer exit_answer = call(dispatcher, "exit_app", "not even json");
  EXPECT_TRUE(exit_answer.ok);
  EXPECT_EQ(exit_answer.json, "null");
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(exit_thread, std::this_thread::get_id());
}

TEST(DispatcherTest, AppVersionIgnoresItsArguments) {
  Dispatcher dispatcher{HostActions{}};
  for (const char* args : {"{}", "{\"request\":5,\"x\":[1]}", "[]", "garbage"}) {
    const Answer answer = call(dispatcher, "get_app_version", args);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.json, "{\"name\":\"Quorix\",\"version\":\"0.1.0\"}");
  }
}

// A command that keeps its worker until the test lets it go: a stand-in for one stuck on a file that never
// answers, or deriving a key at costs a file asked for.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool started = false;
};
// Global because command<> takes the function as a template argument, so test_hold cannot capture
// anything from the test.
Hold g_hold;

Result<void> test_hold(CommandContext&) {
  std::unique_lock lock(g_hold.mutex);
  g_hold.started = true;
  g_hold.changed.notify_all();
  // Waiting gives up the mutex, which lets the test read started and set released.
  g_hold.changed.wait(lock, [] { return g_hold.released; });
  return {};
}
const CommandEntry kHold[] = {{"test_hold", command<test_hold>}};

// An ending program waits for running commands only for a while (Host::run then ends the process).
TEST(DispatcherTest, DrainForGivesUpOnACommandThatIsStillRunning) {
  Dispatcher dispatcher{HostActions{}, kHold};
  std::promise<Answer> answered;
  dispatcher.dispatch("test_hold", "{}", [&answered](Answer a) { answered.set_value(std::move(a)); });
  {
    // Without this wait the drain could meet a command still queued rather than one running.
    std::unique_lock lock(g_hold.mutex);
    g_hold.changed.wait(lock, [] { return g_hold.started; });
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(dispatcher.drain_for(std::chrono::milliseconds(200)));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));
  // Other commands still run meanwhile.
  EXPECT_TRUE(call(dispatcher, "get_app_version").ok);
  {
    // Set under the mutex, so the worker cannot miss the notify between checking released and
    // going to sleep.
    const std::lock_guard lock(g_hold.mutex);
    g_hold.released = true;
  }
  g_hold.changed.notify_all();
  EXPECT_TRUE(dispatcher.drain_for(std::chrono::seconds(30)));
  EXPECT_TRUE(answered.get_future().get().ok);
  EXPECT_TRUE(dispatcher.drain_for(std::chrono::milliseconds(0)));  // nothing running: at once
}

}  // namespace
}  // namespace quorix::commands
