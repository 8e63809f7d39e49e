/*
 * Exercises moving attachment files from one key to another in a real temporary folder. Tests seal
 * files by hand as `.bin` or `.new`, let a read or a staging act on them, then check which names
 * remain and which key opens them. Staging puts a `.new` beside each `.bin` it can open, and the
 * old files stay in force until commit. A read is not passive: where both names exist it settles
 * them into one `.bin`, so the order of reads and presence checks matters.
 */
#include "commands/attachment_store/attachment_rekey.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "store/atomic_file.hpp"
#include "crypto/random.hpp"
#include "crypto_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using Key = std::array<std::uint8_t, crypto::kKeySize>;

class AttachmentRekeyTest : public ::testing::Test {
 protected:
  const Key old_key = crypto::random_array<crypto::kKeySize>();
  const Key new_key = crypto::random_array<crypto::kKeySize>();
  test::TempDir dir;

  void write_attachment(std::string_view id, std::string_view plaintext, const Key& key, std::string_view ext = ".bin") {
    auto file = seal_attachment(test::bytes(plaintext), key);
    ASSERT_TRUE(file.has_value());
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test reads the file back.
    std::ofstream(dir.path() / (std::string(id) + std::string(ext)), std::ios::binary)
        .write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
  }

  Result<std::string> read(std::string_view id, const Key& key) {
    auto plain = read_attachment(test::open_folder(dir.path()), id, key);
    if (!plain) return fail(plain.error());
    return test::text(plain->span());
  }

  bool present(std::string_view id, std::string_view ext) {
    return fs::exists(dir.path() / (std::string(id) + std::string(ext)));
  }
};

TEST_F(AttachmentRekeyTest, ReadsWhatWasSealedAndRefusesMissingShortAndForeignFiles) {
  write_attachment("good", "hello attachment", old_key);
  write_attachment("foreign", "sealed elsewhere", new_key);
  write_attachment("empty", "", old_key);
  // Sealing adds 40 bytes even to an empty attachment, so 23 and 24 bytes are both too short to be
  // one.
  std::ofstream(dir.path() / "short.bin") << std::string(23, 'x');
  std::ofstream(dir.path() / "nonce-only.bin") << std::string(24, 'x');
  // Seven characters seal to 47 bytes, so index 30 lies inside the file and the flip leaves the
  // length as it was.
  auto flipped = seal_attachment(test::bytes("flip me"), old_key);
  (*flipped)[30] ^= 1;
  std::ofstream(dir.path() / "flipped.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(flipped->data()), static_cast<std::streamsize>(flipped->size()));

  EXPECT_EQ(read("good", old_key), "hello attachment");
  EXPECT_EQ(read("empty", old_key), "");
  EXPECT_EQ(read("missing", old_key), fail(AppError::not_found()));
  // A wrong key, a truncated file and a changed byte all give the same error; only an absent file
  // is told apart.
  for (const char* id : {"foreign", "short", "nonce-only", "flipped"}) {
    EXPECT_EQ(read(id, old_key), fail(AppError::vault_corrupted())) << id;
  }
  EXPECT_EQ(fs::file_size(dir.path() / "good.bin"), std::string("hello attachment").size() + 40);
}

TEST_F(AttachmentRekeyTest, TheFileThatOpensWithTheCurrentKeyWins) {
  // A crash after the vault was saved under the new password, before the rename: the `.new` wins.
  write_attachment("a", "contents", old_key);
  write_attachment("a", "contents", new_key, ".new");
  EXPECT_EQ(read("a", new_key), "contents");
  EXPECT_FALSE(present("a", ".new"));
  // The `.new` is gone yet its key still opens the attachment, so the first read moved it over the
  // `.bin`. The old key failing next confirms that the old file was replaced.
  EXPECT_EQ(read("a", new_key), "contents");
  EXPECT_EQ(read("a", old_key), fail(AppError::vault_corrupted()));

  // A crash before the vault was saved: the vault still has the old password, so the `.bin` wins.
  write_attachment("b", "contents", old_key);
  write_attachment("b", "contents", new_key, ".new");
  EXPECT_EQ(read("b", old_key), "contents");
  EXPECT_FALSE(present("b", ".new"));
  EXPECT_EQ(read("b", old_key), "contents");

  // Only the `.new` is there (the rename was done but not the settling of a later read): it is read.
  write_attachment("c", "only new", new_key, ".new");
  EXPECT_EQ(read("c", new_key), "only new");
  EXPECT_TRUE(present("c", ".bin"));
}

TEST_F(AttachmentRekeyTest, StagedFilesTakeEffectOnlyOnCommit) {
  const std::vector<std::string> ids = {"one", "two", "three", "gone", "broken"};
  write_attachment("one", "first", old_key);
  write_attachment("two", std::string(100000, 'z'), old_key);
  write_attachment("three", "third", old_key);
  // These 46 bytes exceed the 40-byte minimum, so the file is skipped because the old key does not
  // open it, not for its length.
  std::ofstream(dir.path() / "broken.bin") << "not an attachment file at all, but long enough";

  {
    auto staged = stage_attachment_rekey(test::open_folder(dir.path()), ids, old_key, new_key);
    ASSERT_TRUE(staged.has_value()) << staged.error().to_string();
    EXPECT_EQ(staged->size(), 3u);  // the missing and the broken file are left alone
    for (const char* id : {"one", "two", "three"}) EXPECT_TRUE(present(id, ".new")) << id;
    EXPECT_EQ(read("one", old_key), "first");  // the reading rule removes the `.new` that is not current
    // The read above already removed `one.new`, so discard has to cope with a staged file that no
    // longer exists.
    staged->discard();
    for (const char* id : {"one", "two", "three"}) EXPECT_FALSE(present(id, ".new")) << id;
  }
  EXPECT_EQ(read("three", old_key), "third");

  auto staged = stage_attachment_rekey(test::open_folder(dir.path()), ids, old_key, new_key);
  ASSERT_TRUE(staged.has_value());
  staged->commit();
  EXPECT_EQ(read("one", new_key), "first");
  EXPECT_EQ(read("two", new_key), std::string(100000, 'z'));
  EXPECT_EQ(read("three", new_key), "third");
  EXPECT_EQ(read("three", old_key), fail(AppError::vault_corrupted()));
  EXPECT_FALSE(present("gone", ".bin"));
  for (const char* id : {"one", "two", "three"}) EXPECT_FALSE(present(id, ".new")) << id;
}

TEST_F(AttachmentRekeyTest, AStagingThatFailsLeavesNoNewFileBehind) {
  write_attachment("one", "first", old_key);
  write_attachment("two", "second", old_key);
  // A folder (not empty) where the second file's `.new` must go makes its write fail at the rename.
  fs::create_directories(dir.path() / "two.new" / "inside");
  {
    // `one` is listed first, so its `.new` may already be written when `two` fails, and the
    // failure has to take it away again.
    auto staged = stage_attachment_rekey(test::open_folder(dir.path()), {"one", "two"}, old_key, new_key);
    ASSERT_FALSE(staged.has_value());
    EXPECT_EQ(staged.error().kind, AppErrorKind::Serialization);
  }
  EXPECT_FALSE(present("one", ".new"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "two.new" / "inside"));  // not ours: left alone
  // Goes through every name in the folder, so a temporary file left under some other name fails
  // the test too.
  for (const auto& file : fs::directory_iterator(dir.path())) {
    EXPECT_TRUE(file.path().extension() == ".bin" || file.path().filename() == "two.new") << file.path();
  }
  fs::remove_all(dir.path() / "two.new");
  EXPECT_EQ(read("one", old_key), "first");
  EXPECT_EQ(read("two", old_key), "second");
}

TEST_F(AttachmentRekeyTest, UnfinishedStagingIsDiscardedWhenDropped) {
  write_attachment("one", "first", old_key);
  {
    // Neither commit nor discard is called: leaving the block destroys the staging, and that alone
    // must remove the `.new`.
    auto staged = stage_attachment_rekey(test::open_folder(dir.path()), {"one"}, old_key, new_key);
    ASSERT_TRUE(staged.has_value());
    EXPECT_TRUE(present("one", ".new"));
  }
  EXPECT_FALSE(present("one", ".new"));
  EXPECT_EQ(read("one", old_key), "first");
}

}  // namespace
}  // namespace quorix::commands
