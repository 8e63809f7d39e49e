// Where the command driver the tests start lives: built beside the test program, at the same place below it in
// every build folder, so it is found from the running test program rather than from a path fixed when the
// tests were compiled. A fixed path would differ in every checkout and keep the compiler cache from sharing the
// tests' objects between checkouts.
#pragma once

#include <filesystem>
#include <string>

namespace quorix::test_support {

inline std::string command_driver_path() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / QUORIX_COMMAND_DRIVER).string();
}

}  // namespace quorix::test_support
