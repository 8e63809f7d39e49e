/*
 * Exercises the file functions beneath the attachment commands directly, with neither a vault nor
 * a dispatcher. The checks cover the name shown for a path, which source files are read or
 * refused, and how the attachments folder is emptied. The fixture gives each of its tests a fresh
 * folder and removes it afterwards, so the tests share no files; the name checks need no folder at
 * all.
 */
#include "commands/attachment_store/attachment_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "store/atomic_file.hpp"
#include "crypto/random.hpp"
#include "crypto_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;

class AttachmentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Clearing the folder
    // first removes what an interrupted run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("quorix-attachment-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name may contain a folder, which must already exist because the stream does not create it.
  // The temporary stream closes at the end of its statement, so the file is complete when the path
  // is returned.
  fs::path write_file(const std::string& name, std::size_t size, char fill = 'q') {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
    return path;
  }

  // A file that is read after all comes back as "read" and its size, so a wrong acceptance fails
  // the comparison with a useful text.
  std::string refusal(const fs::path& path) {
    auto read = read_attachment_source(path.string());
    return read ? "read " + std::to_string(read->size()) : read.error().to_string();
  }

  fs::path dir_;
};

TEST(AttachmentDisplayName, TakesTheLastComponentOrFile) {
  // A trailing slash or "/." is dropped before the last component is taken. Where no usable name
  // remains, as for "..", the root or an empty path, the result is "file". The same goes for bytes
  // that are not UTF-8, such as 0xFF.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/report.pdf", "report.pdf"}, {"report.pdf", "report.pdf"}, {"/home/u/docs/", "docs"},
      {"/home/u/docs/.", "docs"},           {"/home/u//a.txt", "a.txt"},  {"/home/u/..", "file"},
      {"/", "file"},                        {"", "file"},                 {".", "file"},
      {"/tmp/caf\xC3\xA9.txt", "caf\xC3\xA9.txt"}, {"/tmp/bad\xFF.bin", "file"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(attachment_display_name(path), name) << path;
}

TEST_F(AttachmentFilesTest, ReadsUpToExactly25MiB) {
  auto read = read_attachment_source(write_file("max.bin", kAttachmentMaxBytes).string());
  ASSERT_TRUE(read) << read.error().to_string();
  EXPECT_EQ(read->size(), kAttachmentMaxBytes);
}

TEST_F(AttachmentFilesTest, RefusesWhatItMustNotReadWithoutBlocking) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<fs::path, std::string> cases[] = {
      {write_file("big.bin", kAttachmentMaxBytes + 1), "Serialization error: File too large (max 25 MB)"},
      {write_file("empty.bin", 0), "Serialization error: File is empty"},
      {dir_, "Serialization error: Is a directory (os error 21)"},
      {fifo, "Serialization error: not a regular file"},
      {dir_ / "missing.bin", "Serialization error: No such file or directory (os error 2)"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(refusal(path), text) << path;
}

// What an erase or a new vault leaves of the attachments folder: files, links (never followed) and folders that
// hold only empty folders go; a folder holding a file is reported as a folder; once nothing is left, the
// attachments folder itself goes.
TEST_F(AttachmentFilesTest, EmptyingRemovesFilesLinksAndEmptyFoldersAndReportsWhatStays) {
  const fs::path attachments = dir_ / "attachments";
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside / "empty");
  write_file("outside/kept.txt", 3);
  fs::create_directories(attachments / "a" / "b" / "c");
  fs::create_directories(attachments / "kept" / "empty");
  write_file("attachments/kept/inside.txt", 3);
  write_file("attachments/0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10.bin", 40);
  // The link's target holds a file and an empty folder. Following the link would remove at least
  // the empty folder, so both are checked afterwards.
  fs::create_directory_symlink(outside, attachments / "link");

  const auto left = remove_all_attachment_files(test::open_folder(dir_));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "attachments/kept");
  EXPECT_TRUE(left[0].is_folder);
  EXPECT_TRUE(fs::exists(attachments / "kept" / "inside.txt"));
  EXPECT_FALSE(fs::exists(attachments / "kept" / "empty"));
  EXPECT_TRUE(fs::exists(outside / "kept.txt") && fs::exists(outside / "empty"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(attachments)) ++entries;
  EXPECT_EQ(entries, 1u);

  // With its last file gone, the folder that was reported before can be removed, and the
  // attachments folder with it.
  fs::remove(attachments / "kept" / "inside.txt");
  EXPECT_TRUE(remove_all_attachment_files(test::open_folder(dir_)).empty());
  EXPECT_FALSE(fs::exists(attachments));
}

}  // namespace
}  // namespace quorix::commands
