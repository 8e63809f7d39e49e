// Many calls at once through the real dispatcher, pool, decoding and trace log. The vault commands are not here
// yet, so two test commands stand in for a reading and a changing command: they share one state under one lock
// and the changing one saves the whole state to a file by write-and-rename, as the vault store does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "commands/frame/command_registry.hpp"
#include "commands/frame/request_fields.hpp"
#include "trace/command_trace.hpp"
#include "trace/logger.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;

struct AddNumberRequest {
  std::uint64_t number = 0;
  static auto schema() {
    return json::record<AddNumberRequest>("AddNumberRequest", required("number", &AddNumberRequest::number));
  }
};

// The stand-in for the session: a list of numbers, saved whole on every change.
struct SharedState {
  std::mutex lock;
  std::vector<std::uint64_t> numbers;
  fs::path file;

  std::string text() const {
    std::string out;
    for (auto n : numbers) out += std::to_string(n) + ",";
    return out + "end";
  }
  bool save() {
    const fs::path temp = file.string() + ".tmp";
    {
      std::ofstream out(temp, std::ios::trunc);
      out << text();
      if (!out) return false;
    }
    fs::rename(temp, file);
    return true;
  }
  std::string saved() const {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

SharedState* g_state = nullptr;

Result<std::uint64_t> test_add_number(CommandContext& context, AddNumberRequest request) {
  trace::trace_command(context.command(), "add number");
  std::lock_guard hold(g_state->lock);
  g_state->numbers.push_back(request.number);
  if (!g_state->save()) return fail(AppError::serialization("save failed"));
  return g_state->numbers.size();
}

// Answers whether the file holds exactly the state in memory: a torn or stale save would show here.
Result<bool> test_read_numbers(CommandContext& context) {
  trace::trace_command(context.command(), "read numbers");
  std::lock_guard hold(g_state->lock);
  return g_state->saved() == g_state->text();
}

constexpr CommandEntry kTestCommands[] = {
    {"test_add_number", command<test_add_number, Request<AddNumberRequest>>},
    {"test_read_numbers", command<test_read_numbers>},
};

TEST(CommandConcurrencyTest, TwoHundredCallsFromEightThreads) {
  SharedState state;
  state.file = fs::temp_directory_path() / ("quorix-concurrency-" + std::to_string(::getpid()));
  ASSERT_TRUE(state.save());
  g_state = &state;

  std::vector<std::string> lines;
  auto previous = trace::set_log_sink([&lines](std::string_view line) { lines.emplace_back(line); });

  constexpr int kThreads = 8, kCallsPerThread = 25;
  std::vector<std::vector<Answer>> answers(kThreads);
  {
    Dispatcher dispatcher(HostActions{}, kTestCommands);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([&, t] {
        std::vector<std::future<Answer>> pending;
        for (int i = 0; i < kCallsPerThread; ++i) {
          auto answered = std::make_shared<std::promise<Answer>>();
          pending.push_back(answered->get_future());
          const bool change = (i + t) % 2 == 0;
          dispatcher.dispatch(change ? "test_add_number" : "test_read_numbers",
                              change ? "{\"request\":{\"number\":" + std::to_string(t * 100 + i) + "}}" : "{}",
                              [answered](Answer a) { answered->set_value(std::move(a)); });
        }
        for (auto& f : pending) answers[t].push_back(f.get());
      });
    }
    for (auto& c : callers) c.join();
    dispatcher.drain();
  }
  trace::set_log_sink(std::move(previous));

  std::size_t changes = 0;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(answers[t].size(), static_cast<std::size_t>(kCallsPerThread));
    for (int i = 0; i < kCallsPerThread; ++i) {
      const Answer& a = answers[t][i];
      EXPECT_TRUE(a.ok) << a.json;
      if ((i + t) % 2 == 0) {
        ++changes;
      } else {
        EXPECT_EQ(a.json, "true") << "the file matched memory at every read";
      }
    }
  }
  EXPECT_EQ(state.numbers.size(), changes);
  EXPECT_EQ(state.saved(), state.text());

  ASSERT_EQ(lines.size(), 200u);
  const std::regex whole(
      R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib::trace\]\[INFO\] cmd=(test_add_number add number|test_read_numbers read numbers)\n)");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, whole)) << line;
  fs::remove(state.file);
  g_state = nullptr;
}

}  // namespace
}  // namespace quorix::commands
