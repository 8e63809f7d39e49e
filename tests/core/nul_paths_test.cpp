// A path the page sends may hold a NUL character, which the system would read as the path's end: every command
// that takes a path refuses it outright, so no other file than the one named is read or written, and no name is
// kept from such a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "open_vault_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;

constexpr const char* kRefused = R"({"err":"Serialization error: path contains a NUL character"})";

class NulPathsTest : public testing::OpenVaultTest {};

TEST_F(NulPathsTest, EveryCommandTakingAPathRefusesANulInIt) {
  // The part before the NUL names a real file, as an attacker would arrange.
  const fs::path page = root.path() / "page.txt";
  testing::write_file(page, "a page");
  const std::string with_nul = page.string() + std::string(1, '\0') + ".png";
  const std::string vault_before = testing::read_file(vault_path());

  const std::string entry = testing::kTestEntryId.to_string();
  EXPECT_EQ(answer("add_attachment", R"({"request":{"entry_id":")" + entry + R"(","path":)" + json_text(with_nul) + "}}"),
            kRefused);
  EXPECT_EQ(answer("read_import_file", "{\"path\":" + json_text(with_nul) + "}"), kRefused);
  EXPECT_EQ(answer("write_export_file", "{\"path\":" + json_text(with_nul) + ",\"contents\":\"x\"}"), kRefused);
  // A NUL in the folder part, before a name that would be created.
  EXPECT_EQ(answer("write_export_file",
                   "{\"path\":" + json_text(root.path().string() + std::string(1, '\0') + "/x.json") +
                       ",\"contents\":\"x\"}"),
            kRefused);

  EXPECT_EQ(answer("list_attachments", R"({"request":{"entry_id":")" + entry + "\"}}"), R"({"ok":[]})");
  EXPECT_EQ(testing::read_file(page), "a page");
  EXPECT_EQ(testing::read_file(vault_path()), vault_before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& item : fs::directory_iterator(root.path())) ++files;
  EXPECT_EQ(files, 2u) << "only the data folder and page.txt";
}

}  // namespace
}  // namespace quorix::commands
