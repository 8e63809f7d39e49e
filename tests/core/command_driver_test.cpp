// The command driver as the browser tests use it: a child process fed JSON lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_driver_path.hpp"

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the process could not be started or did not end by a normal exit.
struct DriverRun {
  std::vector<std::string> answers;
  int exit_code = -1;
};

// Feeds `input` to a fresh driver whose data folder is a new temporary folder, and collects its answer lines.
DriverRun run_driver(const std::string& input) {
  // The process id keeps test programs running at the same time apart, and the test name does so
  // for tests within one program.
  const fs::path dir = fs::temp_directory_path() / ("quorix-driver-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  // The unnamed stream is closed at the end of this statement, so the whole input is on disk
  // before the shell opens it.
  std::ofstream(dir / "input") << input;
  // The variable set in front of the command holds for the driver alone and leaves the test's own
  // environment as it was. The quotes keep paths with spaces whole, and error output is dropped so
  // that only answers are read.
  const std::string command = "APPDATA='" + (dir / "data").string() + "' '" + quorix::test_support::command_driver_path() + "' < '" +
                              (dir / "input").string() + "' 2>/dev/null";
  DriverRun run;
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return run;
  std::string text;
  char buffer[4096];
  // Reads to the end of the output before pclose, since closing the pipe earlier would cut off a
  // driver that is still writing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  const int status = ::pclose(out);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  // The line end after the last answer adds no empty answer, but an empty line between answers
  // would be counted as one.
  for (std::string line; std::getline(lines, line);) run.answers.push_back(line);
  fs::remove_all(dir);
  return run;
}

TEST(CommandDriverTest, AnswersTheAppVersion) {
  const DriverRun run = run_driver("{\"cmd\":\"get_app_version\",\"args\":{}}\n");
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0], "{\"ok\":{\"name\":\"Quorix\",\"version\":\"0.1.0\"}}");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(CommandDriverTest, AnswersEveryLineInOrder) {
  std::string input;
  std::vector<std::string> expected;
  // Sends 100 lines in which good and failing calls alternate, so an answer that is lost, doubled
  // or swapped with its neighbour breaks the comparison. The failing calls stop at their arguments
  // and so need no open vault.
  for (int i = 0; i < 50; ++i) {
    input += "{\"cmd\":\"get_app_version\"}\n";
    expected.push_back("{\"ok\":{\"name\":\"Quorix\",\"version\":\"0.1.0\"}}");
    input += "{\"cmd\":\"get_entry\",\"args\":{\"id\":\"" + std::to_string(i) + "\"}}\n";
    // The number at the end is the length of the id, not the id: 7 gives "found 1" and 42 gives
    // "found 2". This also ties the answers to their place, as the length changes at i = 10.
    expected.push_back("{\"err\":\"invalid args `id` for command `get_entry`: UUID parsing failed: invalid length: "
                       "expected length 32 for simple format, found " +
                       std::to_string(std::to_string(i).size()) + "\"}");
  }
  const DriverRun run = run_driver(input);
  EXPECT_EQ(run.answers, expected);
}

// A line longer than many reads of the input, between lines that come in the same read as its end, and a last
// line with no line end.
TEST(CommandDriverTest, ALineOverManyReadsIsOneCall) {
  const std::string version = "{\"cmd\":\"get_app_version\",\"args\":{}}";
  // The padding is 1,048,576 characters, and the answer must be the same as without it, so the
  // unknown argument "pad" is ignored.
  const std::string long_line = "{\"cmd\":\"get_app_version\",\"args\":{\"pad\":\"" + std::string(1 << 20, 'x') + "\"}}";
  const DriverRun run = run_driver(version + "\n" + long_line + "\n" + version + "\n" + version);
  EXPECT_EQ(run.answers, std::vector<std::string>(4, "{\"ok\":{\"name\":\"Quorix\",\"version\":\"0.1.0\"}}"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(CommandDriverTest, ErrorsAreJsonStrings) {
  // Four different failures: an unknown command, an argument of the wrong type, a line that is not
  // JSON and a line without a command. Each must get its own answer, and none may end the driver,
  // or later answers would be missing.
  const DriverRun run = run_driver(
      "{\"cmd\":\"Lock\",\"args\":{}}\n"
      "{\"cmd\":\"unlock\",\"args\":{\"request\":{\"password\":null}}}\n"
      "not json\n"
      "{\"args\":{}}\n");
  ASSERT_EQ(run.answers.size(), 4u);
  EXPECT_EQ(run.answers[0], "{\"err\":\"Command Lock not found\"}");
  EXPECT_EQ(run.answers[1],
            "{\"err\":\"invalid args `request` for command `unlock`: invalid type: null, expected a string\"}");
  // Only the fixed start is compared, so the detail that follows it may change without breaking
  // the test.
  EXPECT_TRUE(run.answers[2].starts_with("{\"err\":\"invalid driver line: ")) << run.answers[2];
  EXPECT_TRUE(run.answers[3].starts_with("{\"err\":\"invalid driver line: ")) << run.answers[3];
}

TEST(CommandDriverTest, ExitAppAnswersAndEndsTheProcess) {
  const DriverRun run = run_driver(
      "{\"cmd\":\"exit_app\",\"args\":{}}\n"
      "{\"cmd\":\"get_app_version\",\"args\":{}}\n");
  // The second line is already in the input when the first is handled, yet it must get no answer:
  // the driver stops reading calls after exit_app and still delivers that call's answer.
  EXPECT_EQ(run.answers, std::vector<std::string>{"{\"ok\":null}"});
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
