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
    dir_ = fs::temp_directory_path() / ("quorix-attachment-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write_file(const std::string& name, std::size_t size, char fill = 'q') {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
    return path;
  }

  std::string refusal(const fs::path& path) {
    auto read = read_attachment_source(path.string());
    return read ? "read " + std::to_string(read->size()) : read.error().to_string();
  }

  fs::path dir_;
};

TEST(AttachmentDisplayName, TakesTheLastComponentOrFile) {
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

TEST_F(AttachmentFilesTest, StoresASealedFileOwnerOnlyAndRemovesItWithAnyLeftover) {
  const std::string id = "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const auto key = crypto::random_array<crypto::kKeySize>();
  const std::vector<std::uint8_t> plain = {1, 2, 3, 0, 255};
  auto sealed = seal_attachment(plain, key);
  ASSERT_TRUE(sealed);
  ASSERT_TRUE(store_attachment_file(test::open_folder(dir_), id, *sealed));

  const fs::path file = dir_ / (id + ".bin");
  EXPECT_EQ(fs::file_size(file), plain.size() + 40);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(dir_ / (id + ".tmp")));
  auto opened = read_attachment(test::open_folder(dir_), id, key);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::ranges::equal(opened->span(), plain));

  write_file(id + ".new", 50);
  remove_attachment_files(test::open_folder(dir_), id);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir_ / (id + ".new")));
  remove_attachment_files(test::open_folder(dir_), id);  // nothing left to remove: no failure
}

// The attachment's file is written through a temporary file of its own: a FIFO or a link at the old fixed
// temporary name is never opened, and a link or FIFO at the final name is replaced, never written through.
TEST_F(AttachmentFilesTest, StoringNeverOpensWhatStandsAtItsNames) {
  const std::string id = "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const auto key = crypto::random_array<crypto::kKeySize>();
  auto sealed = seal_attachment(std::vector<std::uint8_t>{1, 2, 3}, key);
  ASSERT_TRUE(sealed);
  const fs::path outside = write_file("outside.txt", 10, 'o');
  ASSERT_EQ(::mkfifo((dir_ / (id + ".tmp")).c_str(), 0600), 0);
  fs::create_symlink(outside, dir_ / (id + ".bin"));
  ASSERT_TRUE(store_attachment_file(test::open_folder(dir_), id, *sealed));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / (id + ".bin"))));
  EXPECT_EQ(fs::file_size(outside), 10u);
  EXPECT_EQ(fs::symlink_status(dir_ / (id + ".tmp")).type(), fs::file_type::fifo);

  // A folder at the final name cannot be replaced: the store fails and leaves no temporary file.
  const std::string other = "1e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  fs::create_directories(dir_ / (other + ".bin") / "inside");
  EXPECT_EQ(store_attachment_file(test::open_folder(dir_), other, *sealed).error(),
            AppError::serialization("Is a directory (os error 21)"));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp") &&
                 entry.path().filename() != id + ".tmp") << entry.path();
  }
}

TEST_F(AttachmentFilesTest, InterruptedWritesAreClearedButNeverTheStagedNewFiles) {
  const std::string id = "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10";
  const fs::path bin = dir_ / (id + ".bin");
  const fs::path pending = dir_ / (id + ".new");
  const std::vector<fs::path> leftovers = {
      dir_ / (id + ".tmp"),
      store::replacement_temp_path(bin),
      store::replacement_temp_path(pending),
  };
  const std::vector<fs::path> kept = {
      bin, pending, dir_ / "notes.tmp", dir_ / "0E7A6B52-8F0E-4BD4-9C11-5E6D9B2F4A10.tmp",
      store::replacement_temp_path(dir_ / "notes.txt"), dir_ / (id + ".tmp.bak"),
  };
  for (const auto& path : leftovers) write_file(path.filename().string(), 5);
  for (const auto& path : kept) write_file(path.filename().string(), 5);
  const fs::path folder_leftover = store::replacement_temp_path(bin);
  fs::create_directory(folder_leftover);

  remove_interrupted_attachment_writes(test::open_folder(dir_));

  for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_directory(folder_leftover));
}

}  // namespace
}  // namespace quorix::commands
