/*
 * Files are opened through open_regular_file, which refuses anything but a regular file, and then
 * read through read_at_most, which hands pieces to a callback until the file or the limit ends.
 * The fixture gives each test an empty directory of its own to work in.
 */
#include "store/bounded_file_read.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace quorix::store {
namespace {

namespace fs = std::filesystem;

class BoundedFileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("quorix-bounded-file-read-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Sizes around the limit and the internal buffer size, so a read that crosses buffers is cut at the limit too.
TEST_F(BoundedFileReadTest, ReadsInOrderAndStopsAtTheLimit) {
  struct Case {
    std::size_t file_size;
    std::size_t limit;
    std::size_t expected;
  };
  for (const Case& c : {Case{0, 10, 0}, Case{10, 10, 10}, Case{11, 10, 10}, Case{200000, 100001, 100001},
                        Case{100000, 200000, 100000}}) {
    const fs::path path = dir_ / "data";
    std::string contents(c.file_size, '\0');
    // The pattern repeats only every 251 bytes, so a piece lost, repeated or out of order at a
    // buffer edge changes the result.
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7 % 251);
    // The temporary stream is destroyed at the end of the statement, which flushes the data before
    // the file is opened for reading.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;

    auto file = open_regular_file(path);
    ASSERT_TRUE(file) << file.error().to_string();
    // The stated size is that of the whole file, even where the limit cuts the read short.
    EXPECT_EQ(file->stated_size, c.file_size);
    std::string read;
    ASSERT_TRUE(read_at_most(file->fd, c.limit, [&read](std::span<const std::uint8_t> piece) {
      read.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    }));
    EXPECT_EQ(read, contents.substr(0, c.expected)) << c.file_size << " bytes, limit " << c.limit;
  }
}

TEST_F(BoundedFileReadTest, OpensOnlyRegularFilesWithoutBlocking) {
  const fs::path fifo = dir_ / "pipe";
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto refusal = [](const fs::path& path) {
    auto file = open_regular_file(path);
    return file ? std::string("opened") : file.error().to_string();
  };
  EXPECT_EQ(refusal(fifo), "Serialization error: not a regular file");
  EXPECT_EQ(refusal(dir_), "Serialization error: Is a directory (os error 21)");
  EXPECT_EQ(refusal(dir_ / "missing"), "Serialization error: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quorix::store
