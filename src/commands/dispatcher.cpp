// Placeholder until the command table lands: every name is unknown.
#include "commands/command_api.hpp"

namespace quorix::commands {

struct Dispatcher::Impl {
  HostActions host;
};

Dispatcher::Dispatcher(HostActions host) : impl_(std::make_unique<Impl>(Impl{std::move(host)})) {}
Dispatcher::~Dispatcher() = default;

bool Dispatcher::knows(std::string_view) { return false; }

void Dispatcher::dispatch(std::string_view name, std::string, Reply reply) {
  reply(Answer{false, "\"Command " + std::string(name) + " not found\""});
}

void Dispatcher::drain() {}

}  // namespace quorix::commands
