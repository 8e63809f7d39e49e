// The command driver as a child process: one JSON line in, one answer line out, with the trace lines it writes
// on standard error kept for the test to look at.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command_driver_path.hpp"

namespace quorix::test_support {

class DriverProcess {
 public:
  // Starts the driver with `appdata` as its APPDATA, the folder its data folder lives in.
  explicit DriverProcess(const std::filesystem::path& appdata) {
    // Found before the fork: the child only calls what is safe between a fork and an exec.
    const std::string driver = command_driver_path();
    int in[2], out[2], err[2];
    // Close-on-exec: another driver started later must not inherit this one's pipes, or closing its input would
    // never end it (dup2 below clears the flag on the child's own three).
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe");
    }
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      ::setenv("APPDATA", appdata.c_str(), 1);
      ::execl(driver.c_str(), driver.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    to_driver_ = in[1];
    from_driver_ = out[0];
    log_ = err[0];
    ::fcntl(log_, F_SETFL, ::fcntl(log_, F_GETFL) | O_NONBLOCK);
  }

  ~DriverProcess() {
    ::close(to_driver_);  // end of input ends the driver
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    ::close(from_driver_);
    ::close(log_);
  }

  // Ends the driver at once, as a crash would (SIGKILL), and waits for it.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  pid_t pid() const { return pid_; }

  // {"ok":<answer JSON>} or {"err":"<error text>"}.
  std::string call(std::string_view command, std::string_view args_json) {
    send(command, args_json);
    std::string answer = *read_line(std::nullopt);
    // A command writes its trace line before it answers, so the line is in the pipe by now.
    drain_log();
    return answer;
  }

  // The same, but an answer that has not come within `limit` gives nothing (the driver is then of no further
  // use: kill it).
  std::optional<std::string> call_within(std::chrono::milliseconds limit, std::string_view command,
                                         std::string_view args_json) {
    send(command, args_json);
    auto answer = read_line(std::chrono::steady_clock::now() + limit);
    drain_log();
    return answer;
  }

  // The trace lines written since the last look, without their time stamps.
  std::vector<std::string> take_trace() {
    drain_log();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = log_text_.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = log_text_.substr(start, end - start);
      const auto message = line.find("] ");
      lines.push_back(message == std::string::npos ? line : line.substr(message + 2));
    }
    log_text_.erase(0, start);
    return lines;
  }

 private:
  void send(std::string_view command, std::string_view args_json) {
    std::string line = "{\"cmd\":\"";
    line += command;
    line += "\",\"args\":";
    line += args_json;
    line += "}\n";
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t n = ::write(to_driver_, line.data() + sent, line.size() - sent);
      if (n <= 0) throw std::runtime_error("the command driver stopped reading");
      sent += static_cast<std::size_t>(n);
    }
  }

  // One answer line; nothing when `deadline` passes first.
  std::optional<std::string> read_line(std::optional<std::chrono::steady_clock::time_point> deadline) {
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        pollfd ready{from_driver_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) return std::nullopt;
      }
      char buffer[65536];
      const ssize_t n = ::read(from_driver_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("the command driver ended");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  void drain_log() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(log_, buffer, sizeof buffer)) > 0;) log_text_.append(buffer, static_cast<std::size_t>(n));
  }

  pid_t pid_ = -1;
  int to_driver_ = -1;
  int from_driver_ = -1;
  int log_ = -1;
  std::string pending_;
  std::string log_text_;
};

}  // namespace quorix::test_support
