/*
 * Checks that a whole vault survives encoding and decoding, and fixes the JSON layout and the
 * error texts with their positions. full_vault() supplies a populated vault for the round trip and
 * key order tests, while the decoding tests assemble JSON text around kSettings. outcome() reduces
 * a decode to one string, so accepted and refused documents share a table. The last two tests
 * cover the nesting limit and the indented form.
 */
#include "model/vault.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

// Only the first byte is fixed and the rest stays random, so two calls with the same n give
// different ids. Two results of full_vault() are therefore unequal, and a test has to keep one
// vault and compare against that.
Uuid id(std::uint8_t n) {
  Uuid u = Uuid::generate_v4();
  u.bytes[0] = n;
  return u;
}

// The base is 2024-01-02T03:04:05Z, the text that the key order test looks for in the snapshot.
UtcTime at(std::int64_t seconds, std::uint32_t nanoseconds = 0) { return UtcTime{1704164645 + seconds, nanoseconds}; }

// Every record kind, each once with every optional field present and once with every optional field absent.
Vault full_vault() {
  Vault v;
  Entry bare{id(1), std::nullopt, "bare", {}, {}, {}, {}, {}, {}, std::nullopt, false, at(0), at(1), {}, 0};
  // The quotes, newline, backslash and control character must be escaped on writing and restored
  // on reading. The three times have fractions of different precision: 250 ms, 15 µs and 123456700
  // ns.
  Entry rich{id(2), id(3), "rich \"quoted\"\n", "user", "p\\ss", "https://x.test/a?b=c", "notes \x01",
             {"t1", "t2"}, {CustomField{"pin", "1234", true}, CustomField{"", "", false}}, "star", true,
             at(2, 250000000), at(3, 15000), at(4, 123456700), -7};
  v.entries = {bare, rich};
  v.text_files = {TextFile{id(4), std::nullopt, "n", "", std::nullopt, false, at(0), at(0)},
                  TextFile{id(5), id(3), "n2", "# md\n", "markdown", true, at(0), at(5)}};
  v.totp_entries = {TotpEntry{id(6), "t", "JBSWY3DPEHPK3PXP", std::nullopt, false, at(0), at(0)},
                    TotpEntry{id(7), "t2", "GEZDGNBV", "Issuer", true, at(0), at(0)}};
  v.backup_code_entries = {
      BackupCodeEntry{id(8), "b", std::nullopt, false, {}, at(0), at(0)},
      BackupCodeEntry{id(9), "b2", "iss", true, {BackupCode{"a", false}, BackupCode{"b", true}}, at(0), at(0)}};
  v.cards = {Card{id(10), std::nullopt, "c", {}, {}, {}, {}, {}, {}, {}, {}, false, at(0), at(0)},
             Card{id(11), id(3), "c2", "Holder", "4111111111111111", 12, 2031, "123", "visa", "n", "credit", true,
                  at(0), at(0)}};
  v.folders = {Folder{id(12), std::nullopt, "f", std::nullopt, at(0), at(0), 0},
               Folder{id(3), id(12), "f2", "folder", at(0), at(6), 3}};
  // The largest u64; a detour through a double would lose its low digits.
  v.attachments = {AttachmentMeta{id(13), id(2), "file.pdf", 18446744073709551615ull, at(0)}};
  v.history = {EntryHistory{id(14), id(2), entry_to_value(bare), at(7)}};
  // Copies the first folder, so v.folders has to be filled before this line.
  v.trash = {TrashItem{id(15), TrashItemType::Folder, folder_to_value(v.folders[0]), at(8)},
             TrashItem{id(16), TrashItemType::Card, json::Value(), at(9)}};
  v.settings.theme = "dark";
  v.settings.view_password_hash = "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA";
  v.settings.attachment_salt = std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
  return v;
}

TEST(Vault, CompactTextSurvivesDecodingByteForByte) {
  const Vault vault = full_vault();
  const std::string compact = encode_vault_compact(vault);
  auto decoded = decode_vault(compact);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(*decoded, vault);
  // Equal structs would not reveal a change in key order or number format, so the text is compared
  // as well.
  EXPECT_EQ(encode_vault_compact(*decoded), compact);

  auto from_pretty = decode_vault(encode_vault_pretty(vault));
  ASSERT_TRUE(from_pretty.has_value());
  EXPECT_EQ(*from_pretty, vault);

  Vault without_security_values = vault;
  without_security_values.settings.view_password_hash.reset();
  without_security_values.settings.attachment_salt.reset();
  const std::string shorter = encode_vault_compact(without_security_values);
  EXPECT_EQ(shorter.find("view_password_hash"), std::string::npos);
  EXPECT_EQ(encode_vault_compact(*decode_vault(shorter)), shorter);
}

// The bare entry is written in two ways: as a typed record it starts with id, but as a history
// snapshot its keys are in alphabetical order, starting with created_at.
TEST(Vault, WritesHistoryAndTrashValuesWithSortedKeys) {
  const std::string compact = encode_vault_compact(full_vault());
  EXPECT_NE(compact.find(R"("snapshot":{"created_at":"2024-01-02T03:04:05Z","custom_fields":[],"favorite":false,)"),
            std::string::npos);
  EXPECT_NE(compact.find(R"("item_type":"Folder","data":{"created_at":)"), std::string::npos);
  EXPECT_NE(compact.find(R"("entries":[{"id":")"), std::string::npos);
  EXPECT_NE(compact.find(R"("custom_fields":[{"name":"pin","value":"1234","hidden":true})"), std::string::npos);
}

const std::string kSettings = R"({"lock_timeout_secs":300,"clipboard_clear_secs":30,"lock_on_minimize":false,)"
                              R"("lock_on_blur":false,"reveal_timeout_secs":10,"secure_mode":false})";

std::string outcome(const std::string& text) {
  auto vault = decode_vault(text);
  return vault ? encode_vault_compact(*vault) : vault.error().message;
}

TEST(Vault, DecodesTheDocumentByItsFieldTable) {
  // Leaves out text_files, totp_entries, backup_code_entries, cards and attachments, which decode
  // as empty lists and are written as [].
  const std::string minimal = R"({"entries":[],"folders":[],"history":[],"trash":[],"settings":)" + kSettings + "}";
  const std::string minimal_written =
      R"({"entries":[],"text_files":[],"totp_entries":[],"backup_code_entries":[],"cards":[],"folders":[],)"
      R"("attachments":[],"history":[],"trash":[],"settings":{"lock_timeout_secs":300,"clipboard_clear_secs":30,)"
      R"("theme":null,"density":null,"lock_on_minimize":false,"lock_on_blur":false,"reveal_timeout_secs":10,)"
      R"("secure_mode":false,"remember_view_password_session":false,"hide_backup_codes":false,)"
      R"("reduced_motion":false,"blur_on_focus_loss":true,"blur_strength_px":12,"blur_when_minimized":false}})";
  const std::string settings_array = "[300,30,null,null,false,false,10,false]";
  // Stops right after the size_bytes colon, so each case supplies the number and the closing
  // brackets.
  const std::string attachment =
      R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","entry_id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
      R"("filename":"f","created_at":"2024-01-02T03:04:05Z","size_bytes":)";
  struct Case {
    std::string input;
    std::string expected;
  };
  // Missing keys are noticed at the object's closing brace: 36 characters before the settings, 142
  // for them and the brace give column 179. Key names are case-sensitive, so Entries does not
  // count as entries. In [[]] the four lists after entries default to empty, and folders, at index
  // 5, is the first that cannot, hence length 5. A number error points at the number's last
  // character, so -1 ends at 177 and 1.5 at 178; 1e3 is refused although its value is whole.
  const Case cases[] = {
      {minimal, minimal_written},
      {"[[],[],[],[],[],[],[],[],[]," + settings_array + "]", minimal_written},
      {R"({"entries":[],"trash":[],"settings":)" + kSettings + "}", "missing field `folders` at line 1 column 179"},
      {R"({"Entries":[],"folders":[],"history":[],"trash":[],"settings":)" + kSettings + "}",
       "missing field `entries` at line 1 column 205"},
      {R"({"text_files":null})", "invalid type: null, expected a sequence at line 1 column 18"},
      {R"({"entries":["x"]})", "invalid type: string \"x\", expected struct Entry at line 1 column 15"},
      {"[[]]", "invalid length 5, expected struct Vault with 10 elements at line 1 column 4"},
      {"[[],[],[],[],[],[],[],[],[]," + settings_array + ",[]]", "trailing characters at line 1 column 69"},
      {R"({"attachments":[)" + attachment + "-1}]}", "invalid value: integer `-1`, expected u64 at line 1 column 177"},
      {R"({"attachments":[)" + attachment + "1.5}]}",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 178"},
      {R"({"attachments":[)" + attachment + "1e3}]}",
       "invalid type: floating point `1000.0`, expected u64 at line 1 column 178"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \n ", "EOF while parsing a value at line 2 column 1"},
      {minimal + " x", "trailing characters at line 1 column " + std::to_string(minimal.size() + 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.input), c.expected) << c.input;

  auto big = decode_vault(R"({"entries":[],"folders":[],"history":[],"trash":[],"settings":)" + kSettings +
                          R"(,"attachments":[)" + attachment + "18446744073709551615}]}");
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->attachments[0].size_bytes, 18446744073709551615ull);
}

TEST(Vault, TrashDataMayNestUpTo127OpenContainersInAll) {
  // The vault object, the trash list and the trash item hold three of the 127.
  const auto document = [](int data_depth) {
    // The settings object is closed before trash opens, so it adds nothing to the depth at data.
    return R"({"entries":[],"folders":[],"history":[],"settings":)" + kSettings +
           R"(,"trash":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","item_type":"Entry","deleted_at":)"
           R"("2024-01-02T03:04:05Z","data":)" +
           std::string(data_depth, '[') + std::string(data_depth, ']') + "}]}";
  };
  // 3 + 124 = 127 open containers still pass; one more makes 128 and fails.
  EXPECT_TRUE(decode_vault(document(124)).has_value());
  const std::string too_deep = document(125);
  // find() gives the zero-based index of the first data bracket. Adding 1 makes it a column and
  // adding 124 more reaches the 125th bracket, the one that is refused.
  EXPECT_EQ(decode_vault(too_deep).error().message,
            "recursion limit exceeded at line 1 column " + std::to_string(too_deep.find('[', too_deep.find("\"data\"")) + 125));
}

TEST(Vault, IndentedExportWritesEmptyListsOnTheKeysLine) {
  Vault vault;
  const std::string pretty = encode_vault_pretty(vault);
  EXPECT_TRUE(pretty.starts_with("{\n  \"entries\": [],\n  \"text_files\": [],\n")) << pretty;
  // A default-constructed vault has lock_timeout_secs 0; no decoding has taken place that could
  // require a value.
  EXPECT_NE(pretty.find("  \"trash\": [],\n  \"settings\": {\n    \"lock_timeout_secs\": 0,\n"), std::string::npos);
  EXPECT_TRUE(pretty.ends_with("    \"blur_when_minimized\": false\n  }\n}"));
}

}  // namespace
}  // namespace quorix
