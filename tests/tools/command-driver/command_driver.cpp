// command-driver: reads calls as JSON lines, {"cmd":"<name>","args":{...}}, and answers each with one line,
// {"ok":<answer JSON>} or {"err":"<error text>"}, before it reads the next, so answers come in the order of the
// calls even though the commands run on the worker pool. The data folder is the one the program would use
// (APPDATA names it in tests). Log lines go to standard error so that standard output holds only answers.
#include <unistd.h>

#include <cstdio>
#include <future>
#include <string>
#include <string_view>

#include "commands/command_api.hpp"
#include "crypto/secure_buffer.hpp"
#include "driver_line.hpp"
#include "trace/logger.hpp"

int main() {
  using namespace quorix::commands;
  using namespace quorix::command_driver;
  quorix::trace::set_log_sink([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  });

  bool exit_requested = false;
  Dispatcher dispatcher(HostActions{[&exit_requested] { exit_requested = true; }, [] {}});

  LineReader input(STDIN_FILENO);
  std::string line;
  while (!exit_requested && input.next(line)) {
    auto call = parse_driver_line(line);
    if (!call) {
      write_line(STDOUT_FILENO, driver_error_line(call.error()));
      continue;
    }
    std::promise<Answer> answered;
    auto answer = answered.get_future();
    dispatcher.dispatch(call->command, std::move(call->args_json),
                        [&answered](Answer a) { answered.set_value(std::move(a)); });
    Answer answered_call = answer.get();
    std::string answer_line = driver_answer_line(answered_call);
    write_line(STDOUT_FILENO, answer_line);
    // As the program does: what the call and its answer carried (passwords, a whole export) does not stay.
    quorix::crypto::wipe(answered_call.json);
    quorix::crypto::wipe(answer_line);
    quorix::crypto::wipe(line);
  }
  dispatcher.drain();
  return 0;
}
