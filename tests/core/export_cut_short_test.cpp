// Exports cut short the way a crash cuts them, with the command driver as the program would run: the process is
// killed (SIGKILL) while it writes a large export. Nothing it was writing ever has a name in the folder, and the
// next export into the folder removes what exports cut short left there under a temporary name (an earlier
// version wrote every export that way, and a file system without unnamed files still does).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "core/cut_short_write.hpp"
#include "core/driver_process.hpp"
#include "store/atomic_file.hpp"
#include "crypto_test_support.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using commands::testing::read_file;
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// An export of about 30 MB in which every line holds a password; JSON-quoted as the command takes it.
struct LargeExport {
  std::string text;
  std::string quoted;
  LargeExport() {
    text = "title,password\n";
    for (int i = 0; text.size() < (30u << 20); ++i) text += "site " + std::to_string(i) + ",pw-" + std::to_string(i) + "\n";
    quoted.reserve(text.size() + text.size() / 8);
    quoted += '"';
    for (char c : text) {
      if (c == '\n') {
        quoted += "\\n";
      } else {
        quoted += c;
      }
    }
    quoted += '"';
  }
};

// A small export that completes, JSON-quoted.
constexpr const char* kSmallExport = "\"title,password\\nbank,pw-3\\n\"";

std::string export_args(const fs::path& path, const std::string& quoted_contents) {
  return "{\"path\":\"" + path.string() + "\",\"contents\":" + quoted_contents + "}";
}

// Whether the process `pid` has a file in `folder` open that holds some bytes: an export being written there.
bool writing_in(pid_t pid, const fs::path& folder) {
  const fs::path fds = fs::path("/proc") / std::to_string(pid) / "fd";
  // Descriptors come and go while the process works: nothing here may throw for one that went.
  std::error_code listed;
  for (fs::directory_iterator fd(fds, listed); !listed && fd != fs::directory_iterator(); fd.increment(listed)) {
    std::error_code read;
    const fs::path open_file = fs::read_symlink(fd->path(), read);
    if (read || open_file.parent_path() != folder) continue;
    struct stat info {};
    if (::stat(fd->path().c_str(), &info) == 0 && info.st_size > 0) return true;
  }
  return false;
}

class ExportCutShortTest : public ::testing::Test {
 protected:
  fs::path folder() const { return root_.path() / "exports"; }
  fs::path target() const { return folder() / "export.csv"; }
  void SetUp() override {
    fs::create_directory(folder());
    std::ofstream(folder() / "notes.txt") << "the user's own";
  }
  test::TempDir root_;
};

// Rounds alternate between a new name and one an older export has: the kill may fall while the text is written,
// while it is flushed, or after it is named. The folder then holds the user's own file and, at the export's name,
// the older export or the whole new one: never a part of it. After the next export nothing else is there.
TEST_F(ExportCutShortTest, KillsDuringALargeExportLeaveNoOtherFileInTheFolder) {
  const LargeExport large;
  const std::string older = "title,password\nolder,pw-old\n";
  int cut_while_writing = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const bool over_older = round % 2 == 1;
    if (over_older) {
      std::ofstream(target(), std::ios::binary) << older;
    } else {
      fs::remove(target());
    }
    DriverProcess driver(root_.path());
    // Sent without waiting for its answer: the process is killed while it works.
    (void)driver.call_within(0ms, "write_export_file", export_args(target(), large.quoted));
    bool seen = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 60s;
         !seen && std::chrono::steady_clock::now() < deadline;) {
      seen = writing_in(driver.pid(), folder());
      std::error_code ec;
      if (!seen && fs::file_size(target(), ec) == large.text.size()) break;  // done before it was seen
    }
    driver.kill();
    std::set<std::string> left = entries(folder());
    const bool named = left.erase("export.csv") == 1;
    left.erase("notes.txt");
    // A whole export replaces an older one by a rename from a hidden name of its own; a kill in that instant
    // leaves it there, whole. The next export removes it.
    for (const std::string& hidden : left) {
      EXPECT_TRUE(over_older && store::replacement_temp_target(hidden) == "export.csv") << hidden;
      EXPECT_TRUE(read_file(folder() / hidden) == large.text) << "a part of the export under " << hidden;
    }
    const std::string now = named ? read_file(target()) : "";
    if (!named || now != large.text) {
      ++cut_while_writing;
      EXPECT_EQ(named, over_older) << "a new name appeared before the export was whole";
      if (named) {
        EXPECT_TRUE(now == older) << "a part of the export under its name";
      }
    }
  }
  // The count tells how often a kill fell before the export was named.
  std::cout << "exports cut short by 6 kills: " << cut_while_writing << "\n";

  DriverProcess next(root_.path());
  EXPECT_EQ(next.call("write_export_file", export_args(target(), kSmallExport)),
            "{\"ok\":null}");
  EXPECT_EQ(entries(folder()), (std::set<std::string>{"export.csv", "notes.txt"}));
}

TEST_F(ExportCutShortTest, TheNextExportRemovesWhatExportsCutShortLeft) {
  std::ofstream(folder() / ".export.csv.0123456789abcdef.tmp", std::ios::binary) << "title,password\nbank,pw-1\n";
  cut_short_write(folder(), "an older export.json", "{\"entries\":[{\"password\":\"pw-2\"");
  ASSERT_EQ(entries(folder()).size(), 3u);
  fs::create_symlink(folder() / "notes.txt", folder() / ".notes.txt.0123456789abcdef.tmp");

  DriverProcess driver(root_.path());
  EXPECT_EQ(driver.call("write_export_file", export_args(target(), kSmallExport)),
            "{\"ok\":null}");
  EXPECT_EQ(entries(folder()),
            (std::set<std::string>{"export.csv", "notes.txt", ".notes.txt.0123456789abcdef.tmp"}));
  EXPECT_EQ(read_file(target()), "title,password\nbank,pw-3\n");
  EXPECT_EQ(read_file(folder() / "notes.txt"), "the user's own");
}

}  // namespace
}  // namespace quorix::test_support
