/*
 * Joins a command's name and its words, with a name=value pair between them in the longer form,
 * into one message and logs it at Info, the least severe level still written.
 */
#include "trace/command_trace.hpp"

#include <string>

#include "trace/logger.hpp"

namespace quorix::trace {

void trace_command(std::string_view command, std::string_view words) {
  std::string message = "cmd=";
  message.append(command).append(" ").append(words);
  log(LogLevel::Info, kTraceTarget, message);
}

void trace_command(std::string_view command, std::string_view name, std::string_view value, std::string_view words) {
  std::string message = "cmd=";
  message.append(command).append(" ").append(name).append("=").append(value).append(" ").append(words);
  log(LogLevel::Info, kTraceTarget, message);
}

}  // namespace quorix::trace
