// The process-wide log as the host writes to it: one whole line per record on standard output, in the form
// [YYYY-MM-DD][HH:MM:SS][target][LEVEL] message, UTC, records below the maximum level dropped unformatted.
#pragma once

#include <string_view>

namespace quorix::host {

enum class LogLevel { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// Sets the maximum level that passes; until it is called nothing is written.
void configure_log(LogLevel max_level);

bool log_enabled(LogLevel level);
void log_record(LogLevel level, std::string_view target, std::string_view message);

inline constexpr std::string_view kHostLogTarget = "quorix::host";

}  // namespace quorix::host
