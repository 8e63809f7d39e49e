#include "commands/attachment_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "crypto/random.hpp"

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

TEST_F(AttachmentFilesTest, StoresAndOpensAnEncryptedFile) {
  const auto key = crypto::random_array<crypto::kKeySize>();
  const auto nonce = crypto::random_nonce();
  const std::vector<std::uint8_t> plain = {1, 2, 3, 0, 255};
  auto sealed = crypto::encrypt_bytes(plain, key, nonce);
  ASSERT_TRUE(sealed);
  const fs::path file = attachment_file_path(dir_, "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10");
  EXPECT_EQ(file.filename(), "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10.bin");
  ASSERT_TRUE(store_attachment_file(file, nonce, *sealed));

  EXPECT_EQ(fs::file_size(file), plain.size() + 40);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(dir_ / "0e7a6b52-8f0e-4bd4-9c11-5e6d9b2f4a10.tmp"));

  auto opened = open_attachment_file(file, key);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::ranges::equal(opened->span(), plain));

  const auto other_key = crypto::random_array<crypto::kKeySize>();
  EXPECT_EQ(open_attachment_file(file, other_key).error(), AppError::vault_corrupted());
}

TEST_F(AttachmentFilesTest, TellsAMissingFileFromADamagedOne) {
  const auto key = crypto::random_array<crypto::kKeySize>();
  EXPECT_EQ(open_attachment_file(dir_ / "none.bin", key).error(), AppError::not_found());
  EXPECT_EQ(open_attachment_file(write_file("short.bin", 23), key).error(), AppError::vault_corrupted());
  EXPECT_EQ(open_attachment_file(write_file("nonce-only.bin", 24), key).error(), AppError::vault_corrupted());
  EXPECT_EQ(open_attachment_file(write_file("junk.bin", 100), key).error(), AppError::vault_corrupted());

  remove_attachment_file(dir_ / "none.bin");  // nothing to remove: no failure
  const fs::path some = write_file("some.bin", 3);
  remove_attachment_file(some);
  EXPECT_FALSE(fs::exists(some));
}

}  // namespace
}  // namespace quorix::commands
