// The dispatcher: matches a name, hands exit_app and open_devtools to the host at once, and runs every other
// command as a task on the worker pool, where it decodes its arguments, does its work and answers exactly once.
#include <asio/post.hpp>
#include <sodium.h>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "commands/command_api.hpp"
#include "commands/command_table.hpp"
#include "commands/frame/answer_encoding.hpp"

namespace quorix::commands {
namespace {

// Commands block their worker while they wait for the session lock, so the pool is large enough that the
// commands that never take it (vault_exists, generate_password, the file commands) still find a free thread.
std::size_t worker_count() { return std::max<std::size_t>(4, std::thread::hardware_concurrency()); }

// Counts the tasks that have not answered yet, so that drain() can wait for them.
class InFlight {
 public:
  void started() {
    std::lock_guard hold(mutex_);
    ++count_;
  }
  void finished() {
    std::lock_guard hold(mutex_);
    if (--count_ == 0) idle_.notify_all();
  }
  void wait_idle() {
    std::unique_lock hold(mutex_);
    idle_.wait(hold, [this] { return count_ == 0; });
  }
  bool wait_idle_for(std::chrono::milliseconds limit) {
    std::unique_lock hold(mutex_);
    return idle_.wait_for(hold, limit, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t count_ = 0;
};

// A body that throws has failed abnormally; the call still gets its one answer. (If it held the session lock, its
// guard has poisoned the holder on the way out.)
Answer run_guarded(const CommandEntry& entry, CommandEnvironment& environment, const std::string& args_json) {
  try {
    const CommandArguments args = CommandArguments::parse(args_json);
    CommandContext context(entry.name, environment);
    return entry.run(context, args);
  } catch (const std::exception& failure) {
    return error_answer(AppError::serialization(failure.what()));
  } catch (...) {
    return error_answer(AppError::serialization("command failed"));
  }
}

}  // namespace

struct Dispatcher::Impl {
  Impl(HostActions actions, std::span<const CommandEntry> extra_commands)
      : host(std::move(actions)), extra(extra_commands), pool(worker_count()) {}

  const CommandEntry* find(std::string_view name) const {
    const auto it = std::ranges::find(extra, name, &CommandEntry::name);
    return it != extra.end() ? &*it : find_pool_command(name);
  }

  HostActions host;
  std::span<const CommandEntry> extra;
  CommandEnvironment environment;
  InFlight in_flight;
  asio::thread_pool pool;  // declared last: destroyed first, after its tasks have finished
};

Dispatcher::Dispatcher(HostActions host) : Dispatcher(std::move(host), {}) {}

Dispatcher::Dispatcher(HostActions host, std::span<const CommandEntry> extra)
    : impl_(std::make_unique<Impl>(std::move(host), extra)) {}

Dispatcher::~Dispatcher() {
  drain();
  impl_->pool.join();
}

bool Dispatcher::knows(std::string_view name) {
  return name == kExitApp || name == kOpenDevtools || find_pool_command(name) != nullptr;
}

void Dispatcher::dispatch(std::string_view name, std::string args_json, Reply reply) {
  if (name == kExitApp) {
    if (impl_->host.exit_app) impl_->host.exit_app();
    reply(Answer{true, "null"});
    return;
  }
  if (name == kOpenDevtools) {
    if (impl_->host.open_devtools) impl_->host.open_devtools();
    reply(Answer{true, "null"});
    return;
  }
  const CommandEntry* entry = impl_->find(name);
  if (entry == nullptr) {
    reply(unknown_command_answer(name));
    return;
  }
  // Nothing of the command's own work happens here: decoding, locking and the body all run in the task.
  impl_->in_flight.started();
  asio::post(impl_->pool,
             [impl = impl_.get(), entry, args_json = std::move(args_json), reply = std::move(reply)]() mutable {
               Answer answer = run_guarded(*entry, impl->environment, args_json);
               // The call's text may hold passwords; nothing keeps it past the command.
               sodium_memzero(args_json.data(), args_json.capacity());
               try {
                 reply(std::move(answer));
               } catch (...) {
                 // The host's reply channel failed; the command has answered all it can.
               }
               impl->in_flight.finished();
             });
}

void Dispatcher::drain() { impl_->in_flight.wait_idle(); }

bool Dispatcher::drain_for(std::chrono::milliseconds limit) { return impl_->in_flight.wait_idle_for(limit); }

}  // namespace quorix::commands
