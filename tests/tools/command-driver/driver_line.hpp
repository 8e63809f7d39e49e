// The command driver's line protocol: one call per input line, one answer per output line.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "commands/command_api.hpp"

namespace quorix::command_driver {

struct DriverCall {
  std::string command;
  std::string args_json;  // the "args" member as compact JSON; {} when the line has none
};

// Reads {"cmd":"<name>","args":{...}}; the error names what is wrong with the line.
std::expected<DriverCall, std::string> parse_driver_line(std::string_view line);

// Lines read straight from a file descriptor, without stdio: a FILE's buffer would keep the text of the last
// calls (passwords among them) for the life of the process. What has been handed out is zeroed here.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its '\n' (a last line without one counts too); false at the end of the input.
  bool next(std::string& line);

 private:
  int fd_;
  std::string pending_;  // read, not yet handed out
  std::size_t searched_ = 0;  // the first bytes of pending_ that hold no '\n': a long line is searched once
};

// Writes the whole line and a '\n' straight to `fd`, for the same reason.
void write_line(int fd, std::string_view line);

// {"ok":<answer JSON>} or {"err":<error text as a JSON string>}.
std::string driver_answer_line(const commands::Answer& answer);
std::string driver_error_line(std::string_view text);

}  // namespace quorix::command_driver
