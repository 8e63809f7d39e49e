// The table of the program's commands: every name the page may call, and how each runs.
#pragma once

#include <span>
#include <string_view>

#include "commands/frame/command_registry.hpp"

namespace quorix::commands {

// The commands that run on the worker pool (59), in no particular order. exit_app and open_devtools are not in
// it: the dispatcher hands them to the host on the calling thread.
std::span<const CommandEntry> pool_commands();

// The entry for `name` compared byte for byte, or nullptr.
const CommandEntry* find_pool_command(std::string_view name);

inline constexpr std::string_view kExitApp = "exit_app";
inline constexpr std::string_view kOpenDevtools = "open_devtools";

}  // namespace quorix::commands
