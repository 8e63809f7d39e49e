// The process-wide log: records of any thread go to standard output as whole lines of the form
// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message", the date and time taken from the UTC clock.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace quorix::trace {

enum class LogLevel { Error, Warn, Info, Debug, Trace };

// Everything above Info (Debug and Trace) is dropped before it is formatted.
inline constexpr LogLevel kMaxLogLevel = LogLevel::Info;

// Upper-case name of a level as it appears in a line ("ERROR", "WARN", "INFO", "DEBUG", "TRACE").
std::string_view level_name(LogLevel level);

// One complete line, ending with a line feed.
std::string format_log_line(std::chrono::system_clock::time_point when, std::string_view target, LogLevel level,
                            std::string_view message);

// Writes one record. Safe from any thread: the line is formatted first and written while the output is held, so
// lines of different threads never mix.
void log(LogLevel level, std::string_view target, std::string_view message);

// Where whole lines go; standard output unless a test redirects them. The sink is called with the output held.
using LogSink = std::function<void(std::string_view line)>;
// Replaces the sink and returns the previous one; an empty sink restores standard output.
LogSink set_log_sink(LogSink sink);

}  // namespace quorix::trace
