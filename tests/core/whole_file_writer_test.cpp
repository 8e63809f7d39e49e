// A file written whole under a name: nothing has its name, or any name beside it but a locked temporary one,
// until it is whole; an existing name is replaced or kept as asked; a file never named leaves nothing; and the
// temporary files of writers that died go, while everything else at such a name stays. Every case runs both
// with unnamed files and as on a file system without them.
#include "store/whole_file_writer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

#include "crypto_test_support.hpp"
#include "cut_short_write.hpp"
#include "store/atomic_file.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::store {
namespace {

namespace fs = std::filesystem;
using quorix::test::TempDir;

using commands::testing::read_file;
using commands::testing::write_file;

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class WholeFileWriterTest : public ::testing::TestWithParam<UnnamedFile> {
 protected:
  void SetUp() override {
    auto opened = FolderHandle::open(dir_.path());
    ASSERT_TRUE(opened);
    folder_ = std::move(*opened);
  }
  WholeFileWriter begin(std::string_view name) {
    auto writer = WholeFileWriter::begin(folder_, name, GetParam());
    if (!writer) throw std::runtime_error("cannot begin a file: " + writer.error().message());
    return std::move(*writer);
  }
  const fs::path& path() const { return dir_.path(); }

  TempDir dir_;
  FolderHandle folder_;
};

TEST_P(WholeFileWriterTest, TheNameComesOnlyWithTheWholeFileOwnerOnly) {
  write_file(path() / "notes.txt", "the user's own");
  const mode_t old_mask = ::umask(0);  // the mode must not depend on a lenient umask
  auto writer = begin("export.csv");
  ::umask(old_mask);
  ASSERT_TRUE(writer.write(bytes_of("first half,")));

  const std::set<std::string> meanwhile = entries(path());
  EXPECT_FALSE(meanwhile.contains("export.csv"));
  if (GetParam() == UnnamedFile::Try) {
    EXPECT_EQ(meanwhile, std::set<std::string>{"notes.txt"});
  } else {
    ASSERT_EQ(meanwhile.size(), 2u);
    EXPECT_EQ(replacement_temp_target(*meanwhile.begin()), "export.csv");
  }

  ASSERT_TRUE(writer.write(bytes_of("second half")));
  auto named = writer.name_as("export.csv", ExistingName::Keep);
  ASSERT_TRUE(named) << named.error().message();
  EXPECT_TRUE(*named);
  EXPECT_EQ(entries(path()), (std::set<std::string>{"export.csv", "notes.txt"}));
  EXPECT_EQ(read_file(path() / "export.csv"), "first half,second half");
  EXPECT_EQ(fs::status(path() / "export.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// What is at the name: a file (one of two hard links to it), or a link (to a file elsewhere). A replacement puts
// the new file in that entry's place, following nothing and leaving the other name and the link's file as they
// were; keeping it leaves the entry alone, and the file can still be given another name.
TEST_P(WholeFileWriterTest, AnExistingNameIsReplacedInOneStepOrKept) {
  const fs::path outside = path() / "outside";
  fs::create_directory(outside);
  write_file(outside / "other-name.csv", "old file");
  write_file(outside / "linked.csv", "the link's file");
  fs::create_hard_link(outside / "other-name.csv", path() / "file.csv");
  fs::create_symlink(outside / "linked.csv", path() / "link.csv");

  for (const std::string name : {"file.csv", "link.csv"}) {
    SCOPED_TRACE(name);
    auto kept = begin(name);
    ASSERT_TRUE(kept.write(bytes_of("new")));
    auto refused = kept.name_as(name, ExistingName::Keep);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused);
    auto elsewhere = kept.name_as("free.csv", ExistingName::Keep);
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(*elsewhere);
    EXPECT_EQ(read_file(path() / "free.csv"), "new");
    fs::remove(path() / "free.csv");

    auto replacing = begin(name);
    ASSERT_TRUE(replacing.write(bytes_of("replaced")));
    auto replaced = replacing.name_as(name, ExistingName::Replace);
    ASSERT_TRUE(replaced) << replaced.error().message();
    EXPECT_TRUE(*replaced);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path() / name)));
    EXPECT_EQ(read_file(path() / name), "replaced");
  }
  EXPECT_EQ(read_file(outside / "other-name.csv"), "old file");
  EXPECT_EQ(read_file(outside / "linked.csv"), "the link's file");
  EXPECT_EQ(entries(path()), (std::set<std::string>{"file.csv", "link.csv", "outside"}));
}

TEST_P(WholeFileWriterTest, AFileNeverNamedLeavesNothing) {
  {
    auto writer = begin("export.csv");
    ASSERT_TRUE(writer.write(bytes_of("never named")));
  }
  {
    // Moved from: only the writer it moved to ends the file.
    auto first = begin("export.csv");
    ASSERT_TRUE(first.write(bytes_of("moved ")));
    WholeFileWriter second(std::move(first));
    ASSERT_TRUE(second.write(bytes_of("whole")));
    ASSERT_TRUE(second.name_as("moved.csv", ExistingName::Replace));
  }
  EXPECT_EQ(entries(path()), std::set<std::string>{"moved.csv"});
  EXPECT_EQ(read_file(path() / "moved.csv"), "moved whole");
}

// Only what the writers' own temporary names can hold goes, and only when its writer is gone: a link (and its
// file), a folder, a FIFO (never opened, so nothing waits), a name that merely looks alike, another user's file
// and a file a living writer holds all stay.
TEST_P(WholeFileWriterTest, ACleanupRemovesOnlyTheFilesOfWritersThatDied) {
  test_support::cut_short_write(path(), "export.csv", "site,password\nbank,hunter2\n");
  ASSERT_EQ(entries(path()).size(), 1u);
  const std::string cut_short = *entries(path()).begin();
  ASSERT_EQ(replacement_temp_target(cut_short), "export.csv");
  const std::string left_by_hand = ".old export.json.0123456789abcdef.tmp";
  write_file(path() / left_by_hand, "{\"password\":\"hunter2\"}");

  write_file(path() / "outside.txt", "not ours");
  std::set<std::string> stays = {"outside.txt"};
  const auto stay = [&](const std::string& name) {
    stays.insert(name);
    return path() / name;
  };
  fs::create_symlink(path() / "outside.txt", stay(".link.0123456789abcdef.tmp"));
  fs::create_directory(stay(".folder.0123456789abcdef.tmp"));
  ASSERT_EQ(::mkfifo(stay(".fifo.0123456789abcdef.tmp").c_str(), 0600), 0);
  for (const std::string near : {".a.0123456789abcde.tmp", ".a.0123456789ABCDEF.tmp", "a.0123456789abcdef.tmp",
                                 ".a.0123456789abcdef.tmp.bak", "..0123456789abcdef.tmp"}) {
    write_file(stay(near), "looks alike");
  }
  if (::geteuid() == 0) {
    const fs::path others = stay(".others.0123456789abcdef.tmp");
    write_file(others, "another user's");
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
  } else {
    std::cout << "skipped another user's file: giving a file away needs root\n";
  }
  auto living = begin("living.csv");
  ASSERT_TRUE(living.write(bytes_of("being written")));
  std::set<std::string> before_cleanup = entries(path());

  remove_abandoned_temp_files(folder_);

  std::set<std::string> expected = stays;
  for (const std::string& name : before_cleanup) {
    if (replacement_temp_target(name) == "living.csv") expected.insert(name);
  }
  EXPECT_EQ(entries(path()), expected);
  EXPECT_EQ(read_file(path() / "outside.txt"), "not ours");
  auto named = living.name_as("living.csv", ExistingName::Keep);
  ASSERT_TRUE(named && *named);
  EXPECT_EQ(read_file(path() / "living.csv"), "being written");
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrNot, WholeFileWriterTest, ::testing::Values(UnnamedFile::Try, UnnamedFile::Avoid),
                         [](const auto& info) { return info.param == UnnamedFile::Try ? "Unnamed" : "TemporaryName"; });

}  // namespace
}  // namespace quorix::store
