// What a lock leaves in the memory of a process that runs the core: the command driver, as the program's host
// would be, is given an entry with a password of its own, reads and changes it, and locks; then every readable
// page of the process is searched for the entry's password and the master password. Neither may be found: the
// session wipes its records, and every block the process freed on the way (decoded arguments, parsed JSON,
// answers, the capacity strings left behind as they grew) was zeroed as it was freed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "crypto/random.hpp"
#include "crypto_test_support.hpp"
#include "text/base32.hpp"

namespace quorix::test_support {
namespace {

// How many times `needle` occurs in the readable memory of process `pid` (/proc/<pid>/maps and /proc/<pid>/mem).
std::size_t copies_in_memory(pid_t pid, std::string_view needle) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) throw std::runtime_error("cannot read the driver's memory");
  std::size_t copies = 0;
  std::vector<char> piece;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, mode;
    fields >> range >> mode;
    if (mode.empty() || mode[0] != 'r') continue;
    const std::uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const std::uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    piece.resize(end - start);
    const ssize_t got = ::pread(mem, piece.data(), piece.size(), static_cast<off_t>(start));
    if (got <= 0) continue;  // [vvar] and the like cannot be read
    const std::string_view region(piece.data(), static_cast<std::size_t>(got));
    for (auto at = region.find(needle); at != std::string_view::npos; at = region.find(needle, at + 1)) ++copies;
  }
  ::close(mem);
  return copies;
}

// A text found nowhere else: 20 random bytes in Base32.
std::string unique_text(std::string_view prefix) {
  const auto bytes = crypto::random_array<20>();
  return std::string(prefix) + base32_encode(bytes);
}

TEST(MemoryAfterLockTest, NoCopyOfAnEntryPasswordOrTheMasterPasswordStays) {
  test::TempDir root;
  const std::string master = unique_text("master-");
  const std::string password = unique_text("entry-");
  make_vault(root.path() / config::kAppIdentifier, master);
  DriverProcess driver(root.path());
  ASSERT_EQ(driver.call("unlock", unlock_args(master)), kOk);
  const std::string added =
      driver.call("add_entry", R"({"request":{"title":"Mail","username":"me","password":")" + password + "\"}}");
  ASSERT_EQ(added.rfind("{\"ok\":\"", 0), 0u) << added;
  const std::string id = added.substr(7, added.size() - 9);
  ASSERT_NE(driver.call("get_entry", R"({"id":")" + id + "\"}").find(password), std::string::npos);
  driver.call("list_entries", "{}");
  driver.call("update_entry", R"({"request":{"id":")" + id + R"x(","title":"Mail (work)"}})x");
  ASSERT_NE(driver.call("get_entry", R"({"id":")" + id + "\"}").find(password), std::string::npos);
  ASSERT_EQ(driver.call("lock", "{}"), "{\"ok\":null}");
  // One more call: the driver has finished with the lock's line (and wiped it) once it answers the next.
  driver.call("get_app_version", "{}");

  EXPECT_EQ(copies_in_memory(driver.pid(), password), 0u);
  EXPECT_EQ(copies_in_memory(driver.pid(), master), 0u);
}

}  // namespace
}  // namespace quorix::test_support
