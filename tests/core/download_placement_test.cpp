// A finished download placed in the download folder: the name it gets from whatever the page suggested, the
// free name beside files already there, the file's mode, and what is left when it cannot be placed or its copy
// is cut short.
#include "host/download_placement.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto_test_support.hpp"
#include "cut_short_write.hpp"

namespace quorix::host {
namespace {

namespace fs = std::filesystem;
using quorix::test::TempDir;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DownloadName, CleansWhatCannotNameOneFileHere) {
  const std::string long_stem(300, 'a');
  const std::string accented_stem = std::string(199, 'a') + "\xC3\xA9\xC3\xA9";  // 199 bytes, then two of 2 bytes
  struct Case {
    std::string suggested;
    std::string expected;
  };
  const Case cases[] = {
      {"statement 2024.pdf", "statement 2024.pdf"},
      {"line\nbreak.txt", "line break.txt"},
      {"a\r\n\tb.txt", "a b.txt"},
      {"bell\x07" "and\x7F" "del", "bell and del"},
      {"c1\xC2\x85" "next", "c1 next"},           // U+0085, a control character in UTF-8
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},        // é is text, not a control
      {"../../etc/passwd", "_.._etc_passwd"},
      {"2024/03 statement.pdf", "2024_03 statement.pdf"},
      {".bashrc", "bashrc"},
      {" . .hidden ", "hidden"},
      {"\ntrailing\n", "trailing"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"\n\r", "download"},
      {long_stem + ".pdf", std::string(196, 'a') + ".pdf"},
      {long_stem, std::string(200, 'a')},
      {accented_stem, std::string(199, 'a')},  // never cut inside a character
  };
  for (const auto& c : cases) EXPECT_EQ(clean_download_name(c.suggested), c.expected) << c.suggested;
}

TEST(DownloadPlacement, CopiesUnderTheCleanNameReadableByTheUserAlone) {
  TempDir dir;
  const fs::path staged = dir.path() / "staged.part";
  write_file(staged, std::string("secret\0bytes", 12));
  const mode_t old_mask = ::umask(0);  // the mode must not depend on a lenient umask
  auto placed = place_download(staged, dir.path(), "new\nname.txt");
  ::umask(old_mask);
  ASSERT_TRUE(placed.has_value()) << placed.error();
  EXPECT_EQ(*placed, dir.path() / "new name.txt");
  EXPECT_EQ(read_file(*placed), std::string("secret\0bytes", 12));
  struct stat info {};
  ASSERT_EQ(::stat(placed->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_TRUE(fs::exists(staged)) << "the staged file is the caller's to remove";
}

TEST(DownloadPlacement, TakesTheNextFreeNameAndNeverWritesThroughALink) {
  TempDir dir;
  const fs::path staged = dir.path() / "staged.part";
  write_file(staged, "new");
  write_file(dir.path() / "report.pdf", "old");
  fs::create_directory(dir.path() / "report (1).pdf");
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "report (2).pdf");  // a dangling link
  auto placed = place_download(staged, dir.path(), "report.pdf");
  ASSERT_TRUE(placed.has_value()) << placed.error();
  EXPECT_EQ(*placed, dir.path() / "report (3).pdf");
  EXPECT_EQ(read_file(dir.path() / "report.pdf"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
  EXPECT_EQ(read_file(*placed), "new");
}

TEST(DownloadPlacement, SaysWhyAndLeavesNothingWhenItCannotPlace) {
  TempDir dir;
  const fs::path staged = dir.path() / "staged.part";
  write_file(staged, "bytes");
  auto missing_folder = place_download(staged, dir.path() / "no-such-folder", "a.txt");
  ASSERT_FALSE(missing_folder.has_value());
  EXPECT_EQ(missing_folder.error(), "Cannot save to " + (dir.path() / "no-such-folder" / "a.txt").string() +
                                        ": No such file or directory");
  auto missing_source = place_download(dir.path() / "gone.part", dir.path(), "a.txt");
  ASSERT_FALSE(missing_source.has_value());
  EXPECT_EQ(missing_source.error(), "Cannot read the download: No such file or directory");
  EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));
}

// The copy-out cut short: a child process places a download whose staged file is a FIFO, so the copy stops
// half-way for as long as the test likes. Neither then nor after the child is killed does the folder hold a file,
// under the final name or any other.
TEST(DownloadPlacement, ACopyCutShortLeavesNoFileInTheFolder) {
  TempDir staging, downloads;
  const fs::path staged = staging.path() / "staged.part";
  ASSERT_EQ(::mkfifo(staged.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)place_download(staged, downloads.path(), "secret.bin");
    ::_exit(0);
  }
  struct EndedAtLast {
    pid_t pid;
    ~EndedAtLast() {
      if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    }
  } ended{child};
  // A child that stopped reading early must fail the test, not end it.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  struct PipeSignalBack {
    struct sigaction previous;
    ~PipeSignalBack() { ::sigaction(SIGPIPE, &previous, nullptr); }
  } restored{previous};
  const int feed = ::open(staged.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  // Far more than a pipe holds: once this is written, the child has copied most of it out.
  const std::string half(4 << 20, 's');
  std::size_t sent = 0;
  while (sent < half.size()) {
    const ssize_t n = ::write(feed, half.data() + sent, half.size() - sent);
    ASSERT_GT(n, 0);
    sent += static_cast<std::size_t>(n);
  }
  EXPECT_TRUE(fs::is_empty(downloads.path())) << "while the copy is under way";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ended.pid = -1;
  ::close(feed);
  EXPECT_TRUE(fs::is_empty(downloads.path())) << "after the kill";
}

// Where the folder's file system makes no unnamed files, a copy cut short is left under a temporary name; the
// next download into that folder removes it.
TEST(DownloadPlacement, ADownloadRemovesWhatACopyCutShortLeft) {
  TempDir dir;
  const fs::path downloads = dir.path() / "downloads";
  fs::create_directory(downloads);
  test_support::cut_short_write(downloads, "secret.bin", "decrypted bytes");
  ASSERT_FALSE(fs::is_empty(downloads));
  const fs::path staged = dir.path() / "staged.part";
  write_file(staged, "whole");
  auto placed = place_download(staged, downloads, "secret.bin");
  ASSERT_TRUE(placed.has_value()) << placed.error();
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(downloads)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{downloads / "secret.bin"});
  EXPECT_EQ(read_file(downloads / "secret.bin"), "whole");
}

}  // namespace
}  // namespace quorix::host
