/*
 * Checks the text of log lines and their way to the sink. format_log_line puts time, target and
 * level before the message, log passes on Info and above, and trace_command writes its lines at
 * level Info under the trace target. The tests that log replace the shared sink with a CapturedLog
 * for their duration and then look at the lines it gathered.
 */
#include "trace/logger.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "trace/command_trace.hpp"

namespace quorix::trace {
namespace {

using namespace std::chrono;

system_clock::time_point utc_time(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Collects the lines written while it lives, instead of standard output.
class CapturedLog {
 public:
  // The sink holds a pointer to this object, so it must stay in place until the destructor puts
  // the previous sink back. Lines are copied, as the view is only good during the call. Nested
  // captures must end in reverse order.
  CapturedLog() {
    previous_ = set_log_sink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  ~CapturedLog() { set_log_sink(std::move(previous_)); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  LogSink previous_;
  std::vector<std::string> lines_;
};

TEST(LogLineTest, PadsEveryFieldAndUsesUtc) {
  EXPECT_EQ(format_log_line(utc_time(2026, 3, 3, 9, 5, 3), kTraceTarget, LogLevel::Info, "cmd=unlock unlock requested"),
            "[2026-03-03][09:05:03][app_lib::trace][INFO] cmd=unlock unlock requested\n");
  // Parts of a second are cut off, not rounded: rounding 23:59:59.999 up would move the line into
  // the next year.
  EXPECT_EQ(format_log_line(utc_time(2025, 12, 31, 23, 59, 59) + milliseconds{999}, "quorix::store", LogLevel::Warn,
                            "w"),
            "[2025-12-31][23:59:59][quorix::store][WARN] w\n");
}

TEST(LogLineTest, LevelNames) {
  EXPECT_EQ(level_name(LogLevel::Error), "ERROR");
  EXPECT_EQ(level_name(LogLevel::Warn), "WARN");
  EXPECT_EQ(level_name(LogLevel::Info), "INFO");
  EXPECT_EQ(level_name(LogLevel::Debug), "DEBUG");
  EXPECT_EQ(level_name(LogLevel::Trace), "TRACE");
}

TEST(LogTest, DropsDebugAndTraceKeepsTheRest) {
  CapturedLog log_capture;
  log(LogLevel::Debug, "x", "debug");
  log(LogLevel::Trace, "x", "trace");
  log(LogLevel::Error, "x", "error");
  log(LogLevel::Warn, "component", "warn");
  ASSERT_EQ(log_capture.lines().size(), 2u);
  const std::regex shape(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[component\]\[WARN\] warn\n)");
  EXPECT_TRUE(std::regex_match(log_capture.lines()[1], shape)) << log_capture.lines()[1];
}

TEST(LogTest, TraceLinesCarryTheCommandAndOptionalValue) {
  CapturedLog log_capture;
  trace_command("lock", "lock requested");
  trace_command("delete_entry", "id", "6f1c0c1e-0000-4000-8000-000000000001", "delete entry");
  // The start of each line holds the current time, so only the part after it is compared.
  ASSERT_EQ(log_capture.lines().size(), 2u);
  EXPECT_TRUE(log_capture.lines()[0].ends_with("][app_lib::trace][INFO] cmd=lock lock requested\n"));
  EXPECT_TRUE(log_capture.lines()[1].ends_with(
      "][app_lib::trace][INFO] cmd=delete_entry id=6f1c0c1e-0000-4000-8000-000000000001 delete entry\n"));
}

// Nothing here guards the vector of lines, so the test relies on the logger calling the sink for
// one line at a time.
TEST(LogTest, LinesFromManyThreadsStayWhole) {
  CapturedLog log_capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      const std::string words(200, static_cast<char>('a' + t));
      for (int i = 0; i < 200; ++i) trace_command("list_entries", words);
    });
  }
  // The lines may be read only once all writers are done: 8 threads with 200 lines each make 1600.
  for (auto& th : threads) th.join();
  ASSERT_EQ(log_capture.lines().size(), 1600u);
  // The back-reference wants the same letter 200 times, so a line mixed from two threads does not
  // match.
  const std::regex whole(R"(\[[^\]]+\]\[[^\]]+\]\[app_lib::trace\]\[INFO\] cmd=list_entries ([a-h])\1{199}\n)");
  for (const auto& line : log_capture.lines()) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace
}  // namespace quorix::trace
