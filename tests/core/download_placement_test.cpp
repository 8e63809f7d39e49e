// A finished download placed in the download folder: the name it gets from whatever the page suggested, the
// free name beside files already there, the file's mode, and what is left when it cannot be placed.
#include "host/download_placement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crypto_test_support.hpp"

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

}  // namespace
}  // namespace quorix::host
