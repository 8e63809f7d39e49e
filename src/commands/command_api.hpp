// What the host sees of the command layer: a name, a JSON argument object, and one answer.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quorix::commands {

// One command's answer: on success `json` is the answer's JSON text; on failure it is the error's display
// text written as a JSON string.
struct Answer {
  bool ok = false;
  std::string json;
};

using Reply = std::function<void(Answer)>;

// The commands the host itself carries out on its main thread.
struct CommandEntry;

struct HostActions {
  std::function<void()> exit_app;
  std::function<void()> open_devtools;
};

class Dispatcher {
 public:
  explicit Dispatcher(HostActions host);
  // For tests: `extra` commands are served beside the program's own, through the same frame and pool.
  Dispatcher(HostActions host, std::span<const CommandEntry> extra);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // True for the 61 command names.
  static bool knows(std::string_view name);

  // Runs the command `name` with the JSON object `args_json`. `exit_app` and `open_devtools` run at once on the
  // calling thread (the host's main thread); every other command runs on the worker pool and `reply` is called
  // there, exactly once. An unknown name answers "Command {name} not found".
  void dispatch(std::string_view name, std::string args_json, Reply reply);

  // Waits until every started command has answered.
  void drain();
  // The same, for at most `limit`; answers whether every started command has answered. A command that is still
  // running afterwards keeps its worker, so a process that is ending must not wait for the pool either (the
  // destructor does): it ends the process instead (see Host::run).
  bool drain_for(std::chrono::milliseconds limit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorix::commands
