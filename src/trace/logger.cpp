/*
 * Turns a record into one finished line and hands it to the current sink or, when that is empty,
 * to standard output. Dropping by level and formatting happen before the lock; delivery and
 * replacing the sink share one mutex, so a sink is never swapped while it runs.
 */
#include "trace/logger.hpp"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace quorix::trace {
namespace {

std::mutex& output_mutex() {
  static std::mutex m;
  return m;
}

LogSink& current_sink() {
  static LogSink sink;
  return sink;
}

void write_stdout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Flushed per line, so a record does not wait in the stdio buffer when output is a pipe or file.
  std::fflush(stdout);
}

}  // namespace

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Trace: return "TRACE";
  }
  // Reached only by a value outside the enumerators.
  return "INFO";
}

std::string format_log_line(std::chrono::system_clock::time_point when, std::string_view target, LogLevel level,
                            std::string_view message) {
  // gmtime_r rather than the calendar types: it is thread-safe and never consults the local zone.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  const int n = std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d][%02d:%02d:%02d][", utc.tm_year + 1900,
                              utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  const std::string_view level_text = level_name(level);
  std::string line;
  // The 5 covers "][", "] " and the line feed.
  line.reserve(static_cast<std::size_t>(n) + target.size() + level_text.size() + message.size() + 5);
  line.append(stamp, static_cast<std::size_t>(n));
  line.append(target).append("][").append(level_text).append("] ").append(message).push_back('\n');
  return line;
}

void log(LogLevel level, std::string_view target, std::string_view message) {
  if (level > kMaxLogLevel) return;
  const std::string line = format_log_line(std::chrono::system_clock::now(), target, level, message);
  // The mutex is not recursive: a sink must not call set_log_sink or log a record that passes the
  // level check.
  std::lock_guard hold(output_mutex());
  if (current_sink()) {
    current_sink()(line);
  } else {
    write_stdout(line);
  }
}

LogSink set_log_sink(LogSink sink) {
  std::lock_guard hold(output_mutex());
  LogSink previous = std::move(current_sink());
  current_sink() = std::move(sink);
  return previous;
}

}  // namespace quorix::trace
