// Calls the dispatcher as the host does and waits for the one answer.
#pragma once

#include <future>
#include <string>
#include <string_view>

#include "commands/command_api.hpp"

namespace quorix::commands::testing {

inline Answer call(Dispatcher& dispatcher, std::string_view name, std::string args_json = "{}") {
  std::promise<Answer> answered;
  auto answer = answered.get_future();
  dispatcher.dispatch(name, std::move(args_json), [&answered](Answer a) { answered.set_value(std::move(a)); });
  return answer.get();
}

}  // namespace quorix::commands::testing
