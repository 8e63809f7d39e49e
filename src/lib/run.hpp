// Start-up: from the program's entry to the running event loop.
#pragma once

#include <span>

namespace quorix {

// Starts the program and runs it until it exits; answers the process's exit code (0 on Quit and exit_app,
// 101 after a failed start). `args` are the command-line arguments after the program name.
int run(std::span<char* const> args);

}  // namespace quorix
