#include "host/host_log.hpp"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>

namespace quorix::host {
namespace {

// 0 until configured: records made before the logger exists are not written.
std::atomic<int> g_max_level{0};

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "ERROR";
    case LogLevel::Warn:
      return "WARN";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Trace:
      return "TRACE";
  }
  return "INFO";
}

}  // namespace

void configure_log(LogLevel max_level) { g_max_level.store(static_cast<int>(max_level)); }

bool log_enabled(LogLevel level) { return static_cast<int>(level) <= g_max_level.load(std::memory_order_relaxed); }

void log_record(LogLevel level, std::string_view target, std::string_view message) {
  if (!log_enabled(level)) return;
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &utc);
  std::string line(stamp);
  line.append("[").append(target).append("][").append(level_name(level)).append("] ").append(message).append("\n");
  // One write per line: stdio locks the stream for the call, so lines of different threads never mix.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace quorix::host
