/*
 * Runs the verify_security command on files placed at the vault path and compares the entire JSON
 * answer with one rebuilt independently. The expected digest comes from the sha256sum program,
 * which must therefore be installed, and the expected size from the file system. The first tests
 * use arbitrary bytes, a missing file, a folder and an odd path; the last follows a real vault
 * through locking, saving and deletion.
 */
#include "commands/vault/security_report_commands.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;
using testing::write_file;

// The digest another tool computes, as the user is invited to compare.
std::string sha256sum(const fs::path& file) {
  // The single quotes keep a path with spaces in one piece, so the path must not contain a single
  // quote itself.
  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return {};
  char digest[65] = {};
  // The tool prints 64 hex digits and then the file name; reading stops after the digits. If the
  // tool fails, the result is shorter than 64.
  const std::size_t n = std::fread(digest, 1, 64, out);
  ::pclose(out);
  return std::string(digest, n);
}

class SecurityReportTest : public testing::VaultCommandTest {
 protected:
  // Reads the file at the moment of the call, so the file must not change between the command's
  // answer and this. The outer "ok" wraps any successful answer, the inner one is a field of the
  // report.
  std::string expected_report(std::string_view first_bytes_hex) {
    return "{\"ok\":{\"ok\":true,\"vault_path\":" + json_text(vault_path().string()) + ",\"file_hash_sha256\":\"" +
           sha256sum(vault_path()) + "\",\"file_size_bytes\":" + std::to_string(fs::file_size(vault_path())) +
           ",\"first_bytes_hex\":\"" + std::string(first_bytes_hex) + "\"}}";
  }
};

TEST_F(SecurityReportTest, DescribesWhateverFileIsThere) {
  fs::create_directories(data_dir());
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // The report shows at most the first 32 bytes: the 256-byte file ends at 1f, while shorter files
  // give two digits for each byte they have. The second row passes its length because the text
  // starts with a zero byte.
  const struct {
    std::string contents;
    const char* first_bytes_hex;
  } cases[] = {
      {"", ""},
      {std::string("\x00\x0a\x10\xff", 4), "000a10ff"},
      {"0123456789", "30313233343536373839"},
      {every_byte, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
  };
  for (const auto& c : cases) {
    write_file(vault_path(), c.contents);
    EXPECT_EQ(answer("verify_security"), expected_report(c.first_bytes_hex));
  }
  EXPECT_EQ(sha256sum(vault_path()).size(), 64u);
}

TEST_F(SecurityReportTest, NoFileOrAnUnreadableOneIsAnError) {
  EXPECT_EQ(answer("verify_security"),
            "{\"err\":\"Serialization error: No vault file yet. Create and unlock a vault first.\"}");
  // Asking for the report has already created the data folder, even though it failed.
  EXPECT_TRUE(fs::is_directory(data_dir()));
  // A folder at the vault path exists but cannot be read as a file, so the system's own error text
  // comes through.
  fs::create_directory(vault_path());
  EXPECT_EQ(answer("verify_security"), "{\"err\":\"Serialization error: Is a directory (os error 21)\"}");
}

TEST_F(SecurityReportTest, APathThatIsNotUtf8IsShownWithReplacementCharacters) {
  // The lone byte E9 is not valid UTF-8. The file is still found by its raw name; just the path
  // shown in the answer has the byte replaced by U+FFFD, which is EF BF BD in UTF-8.
  const fs::path odd = root.path() / "caf\xE9";
  fs::create_directories(odd / "com.quorix.app");
  write_file(odd / "com.quorix.app" / "vault.bin", "x");
  testing::ScopedAppdata appdata_here(odd);
  const Answer a = run("verify_security");
  ASSERT_TRUE(a.ok) << a.json;
  EXPECT_NE(a.json.find("\"vault_path\":" + json_text(root.path().string() + "/caf\xEF\xBF\xBD/com.quorix.app/vault.bin")),
            std::string::npos)
      << a.json;
}

TEST_F(SecurityReportTest, ReportsOnTheVaultFileWithoutThePassword) {
  create_vault("correct horse");
  const std::string open_report = answer("verify_security");
  ASSERT_EQ(answer("lock"), "{\"ok\":null}");
  const std::string locked_report = answer("verify_security");
  EXPECT_EQ(locked_report, open_report) << "the same file, with or without an open vault";
  // 19 is the length of the searched key with its colon and opening quote, and 64 hex digits are
  // the 32 reported bytes.
  const auto first_bytes = locked_report.substr(locked_report.find("\"first_bytes_hex\":\"") + 19, 64);
  EXPECT_EQ(locked_report, expected_report(first_bytes));
  EXPECT_TRUE(first_bytes.starts_with("5641554c5401" "01" "00")) << "magic, version, reserved byte";
  // Both numbers are stored with the lowest byte first: 00 00 01 00 is 0x00010000, or 65536.
  EXPECT_TRUE(first_bytes.ends_with("00000100" "03000000")) << "memory cost 65536 and 3 passes";
  EXPECT_NE(locked_report.find("\"file_size_bytes\":3900,"), std::string::npos);

  // Any save, even one that changes nothing, draws a new salt and nonce.
  ASSERT_EQ(answer("unlock", password_request("correct horse")), "{\"ok\":{\"ok\":true}}");
  ASSERT_EQ(answer("update_settings", "{\"request\":{}}"), "{\"ok\":null}");
  const std::string saved_report = answer("verify_security");
  const auto saved_first = saved_report.substr(saved_report.find("\"first_bytes_hex\":\"") + 19, 64);
  EXPECT_EQ(saved_report, expected_report(saved_first));
  // In hex digits, 0 to 15 are the 8 fixed leading bytes, 16 to 47 the 16-byte salt, and 48 to 63
  // the two cost numbers. A save may change just the middle part.
  EXPECT_EQ(saved_first.substr(0, 16), first_bytes.substr(0, 16));
  EXPECT_NE(saved_first.substr(16, 32), first_bytes.substr(16, 32)) << "the salt";
  EXPECT_EQ(saved_first.substr(48), first_bytes.substr(48));

  // The session is still open here, so the error shows that the report is made from the file on
  // disk and not from memory.
  fs::remove(vault_path());
  EXPECT_EQ(answer("verify_security"),
            "{\"err\":\"Serialization error: No vault file yet. Create and unlock a vault first.\"}")
      << "also while a vault is open";
}

}  // namespace
}  // namespace quorix::commands
