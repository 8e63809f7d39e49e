// Test-only remote control, switched on by the command-line switch --test-control and never otherwise: reads
// one JSON request per line on standard input and answers on standard output with lines that start with
// "QUORIX-TEST ". Requests: {"id":N,"js":"<async function body>"} runs the body in the page's top frame and
// answers its (awaited) value; {"id":N,"op":"close-window"} asks the window `main` to close as its close button
// would; {"id":N,"op":"command","cmd":"<name>","args":{...}} runs one of the core's commands directly, not
// through the page (which may be gone), and answers ok with the command's answer or not ok with its error text.
// The host also reports {"event":"loaded","uri":...} whenever the page has finished loading.
// Page console output goes to the system journal, not to the test; so in this mode the page also carries a
// recorder of its problems (uncaught errors, unhandled rejections, failed resource loads, refusals by the
// content-security policy, console.error and console.warn) that tests read as window.__QUORIX_TEST_PROBLEMS__.
#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>

namespace quorix::host {

class Host;

inline constexpr std::string_view kTestControlSwitch = "--test-control";

class TestControl {
 public:
  explicit TestControl(Host& host);
  ~TestControl();
  TestControl(const TestControl&) = delete;
  TestControl& operator=(const TestControl&) = delete;

  void page_loaded();

  // The problem recorder, to be injected into the top frame at document start before any page script.
  static std::string_view problem_recorder_script();

 private:
  static gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer self);
  void handle_line(const std::string& line);
  void run_command(long long id, const std::string& cmd, std::string args_json);
  void write_line(const std::string& json);

  Host& host_;
  GIOChannel* channel_ = nullptr;
  guint watch_ = 0;
};

}  // namespace quorix::host
