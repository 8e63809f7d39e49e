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
#include <optional>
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

struct Region {
  std::uint64_t start;
  std::uint64_t end;
};

// The readable regions the process has pages of (/proc/<pid>/smaps). Reservations of a gigabyte or more are
// left out: a sanitizer's shadow memory runs to terabytes and holds no text of the process.
std::vector<Region> resident_regions(pid_t pid) {
  constexpr std::uint64_t kLargest = std::uint64_t{1} << 30;
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<Region> regions;
  std::optional<Region> current;
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream fields(line);
    std::string first, second;
    fields >> first >> second;
    if (const auto dash = first.find('-'); dash != std::string::npos && first.find(':') == std::string::npos) {
      const Region region{std::stoull(first.substr(0, dash), nullptr, 16), std::stoull(first.substr(dash + 1), nullptr, 16)};
      current.reset();
      if (!second.empty() && second[0] == 'r' && region.end - region.start < kLargest) current = region;
    } else if (first == "Rss:" && current && std::stoull(second) > 0) {
      regions.push_back(*current);
    }
  }
  return regions;
}

// How many times `needle` occurs in the memory of process `pid`. Only pages it has are read (/proc/<pid>/pagemap
// marks them): reading one it never touched would make the system give it one.
std::size_t copies_in_memory(pid_t pid, std::string_view needle) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const int mem = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  const int pagemap = ::open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0 || pagemap < 0) throw std::runtime_error("cannot read the driver's memory");
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  std::size_t copies = 0;
  std::vector<std::uint64_t> entries;
  std::vector<char> run;
  for (const Region& region : resident_regions(pid)) {
    entries.assign((region.end - region.start) / page, 0);
    const auto at = static_cast<off_t>(region.start / page * sizeof(std::uint64_t));
    if (::pread(pagemap, entries.data(), entries.size() * sizeof(std::uint64_t), at) <= 0) continue;
    for (std::size_t first = 0; first < entries.size();) {
      // Bit 63: in memory; bit 62: swapped out.
      if ((entries[first] >> 62) == 0) {
        ++first;
        continue;
      }
      std::size_t last = first;
      while (last < entries.size() && (entries[last] >> 62) != 0) ++last;
      run.resize((last - first) * page);
      const ssize_t got = ::pread(mem, run.data(), run.size(), static_cast<off_t>(region.start + first * page));
      if (got > 0) {
        const std::string_view text(run.data(), static_cast<std::size_t>(got));
        for (auto found = text.find(needle); found != std::string_view::npos; found = text.find(needle, found + 1)) {
          ++copies;
        }
      }
      first = last;
    }
  }
  ::close(mem);
  ::close(pagemap);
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
