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

// {"ok":<answer JSON>} or {"err":<error text as a JSON string>}.
std::string driver_answer_line(const commands::Answer& answer);
std::string driver_error_line(std::string_view text);

}  // namespace quorix::command_driver
