#include "commands/export_import_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "commands/export_import_files.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;
using testing::read_file;
using testing::write_file;

class ExportFileTest : public testing::VaultCommandTest {
 protected:
  std::string write(const fs::path& path, std::string_view contents_json) {
    return answer("write_export_file",
                  "{\"path\":" + json_text(path.string()) + ",\"contents\":" + std::string(contents_json) + "}");
  }
  std::string read(const fs::path& path) {
    return answer("read_import_file", "{\"path\":" + json_text(path.string()) + "}");
  }
};

TEST_F(ExportFileTest, WritesExactlyTheTextOwnerOnlyAndReplacesAnOldFile) {
  const fs::path file = root.path() / "export.json";
  write_file(file, std::string(5000, 'x'));
  EXPECT_EQ(write(file, "\"{\\n  \\\"entries\\\": []\\n}\\u00e9\""), "{\"ok\":null}");
  EXPECT_EQ(read_file(file), "{\n  \"entries\": []\n}\xC3\xA9");

  const fs::path fresh = root.path() / "fresh.csv";
  EXPECT_EQ(write(fresh, "\"\""), "{\"ok\":null}");
  EXPECT_EQ(fs::file_size(fresh), 0u);
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ExportFileTest, FileErrorsCarryTheSystemText) {
  EXPECT_EQ(write(root.path() / "no-such-folder" / "export.json", "\"x\""),
            "{\"err\":\"Serialization error: No such file or directory (os error 2)\"}");
  EXPECT_FALSE(fs::exists(root.path() / "no-such-folder"));
  EXPECT_EQ(write(root.path(), "\"x\""), "{\"err\":\"Serialization error: Is a directory (os error 21)\"}");
  EXPECT_EQ(answer("write_export_file", "{\"contents\":\"x\",\"path\":1}"),
            "{\"err\":\"invalid args `path` for command `write_export_file`: invalid type: integer `1`, expected "
            "a string\"}");
}

TEST_F(ExportFileTest, ReadsTextUnchanged) {
  const fs::path file = root.path() / "import.txt";
  write_file(file, "\xEF\xBB\xBF{\"entries\":[]}\r\nline \"two\"\t\\");
  EXPECT_EQ(read(file), "{\"ok\":\"\xEF\xBB\xBF{\\\"entries\\\":[]}\\r\\nline \\\"two\\\"\\t\\\\\"}");
  write_file(file, "");
  EXPECT_EQ(read(file), "{\"ok\":\"\"}");
}

TEST_F(ExportFileTest, ReadRefusesWhatIsNotARegularUtf8FileOfAtMost64MiB) {
  const fs::path bad = root.path() / "latin1.txt";
  write_file(bad, "caf\xE9");
  const fs::path big = root.path() / "big.json";
  write_file(big, "");
  fs::resize_file(big, kImportFileMaxBytes + 1);  // sparse: costs no disk
  const fs::path fifo = root.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    fs::path path;
    const char* error;
  } cases[] = {
      {bad, "stream did not contain valid UTF-8"},
      {big, "file too large to import"},
      {fifo, "not a regular file"},
      {root.path(), "Is a directory (os error 21)"},
      {root.path() / "missing.json", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.path), "{\"err\":\"Serialization error: " + std::string(c.error) + "\"}") << c.path;
  }
}

}  // namespace
}  // namespace quorix::commands
