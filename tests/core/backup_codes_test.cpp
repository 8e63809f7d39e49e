/*
 * JSON text is decoded into model entries and compared with what the encoders write back, so each
 * case covers reading and writing together. Most of the cases concern the codes array of a backup
 * code entry, where helpers build the document around one value and return either the rewritten
 * codes or the error message. The remaining cases fix which absent fields get defaults, which
 * unknown ones disappear and how the two output forms order their keys.
 */
#include "model/backup_codes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/text_file.hpp"
#include "model/totp_entry.hpp"

namespace quorix {
namespace {

// Ends right after the codes key, so a test appends the value and the closing brace. Expected
// error columns are computed from its length, which is why it has to stay on one line.
const std::string kHead = R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"mail","created_at":"2024-01-02T03:04:05Z",)"
                          R"("updated_at":"2024-01-02T03:04:05Z","codes":)";

// The codes as written back, or the message (with its position: these errors are raised like the codec's own).
std::string codes_outcome(const std::string& codes) {
  auto entry = json::decode<BackupCodeEntry>(kHead + codes + "}");
  if (!entry) return entry.error().message;
  return json::encode_compact(entry->codes);
}

TEST(BackupCodes, ReadsEachCodeFromATextOrAnObject) {
  struct Case {
    std::string codes;
    std::string expected;
  };
  const std::size_t end = kHead.size();
  // Columns count from the start of the document, so the offset is the number of characters read
  // after the head.
  const auto at = [&](std::size_t past) { return " at line 1 column " + std::to_string(end + past); };
  // Items that are neither text nor an object are skipped, while an object without a text code
  // fails the whole entry. The used flag counts only as a boolean, and a key repeated inside an
  // item takes its last value. A bad item is reported after the whole array is read: [{}] gives
  // offset 4, past the closing bracket. For "[1," offset 4 is the brace that codes_outcome
  // appends.
  const Case cases[] = {
      {"[]", "[]"},
      {R"(["a",{"code":"b","used":true},{"code":"c"},5,null,true,["d"]])",
       R"([{"code":"a","used":false},{"code":"b","used":true},{"code":"c","used":false}])"},
      {R"([{"code":"x","used":"yes"},{"code":"y","used":1},{"used":true,"code":"z","extra":[]}])",
       R"([{"code":"x","used":false},{"code":"y","used":false},{"code":"z","used":true}])"},
      {R"([{"code":"x","used":true,"used":false,"code":"w"}])", R"([{"code":"w","used":false}])"},
      {R"([" a ",""])", R"([{"code":" a ","used":false},{"code":"","used":false}])"},
      {R"(["a",{"code":5}])", "backup code item missing 'code'" + at(16)},
      {R"([{"code":null}])", "backup code item missing 'code'" + at(15)},
      {R"([{"used":true}])", "backup code item missing 'code'" + at(15)},
      {R"([{}])", "backup code item missing 'code'" + at(4)},
      {R"([{"Code":"a"}])", "backup code item missing 'code'" + at(14)},
      {R"("a")", "codes must be an array" + at(3)},
      {R"({"code":"a"})", "codes must be an array" + at(12)},
      {"null", "codes must be an array" + at(4)},
      {"[1,", "expected value" + at(4)},
  };
  for (const Case& c : cases) EXPECT_EQ(codes_outcome(c.codes), c.expected) << c.codes;
}

TEST(BackupCodes, EntryFieldsFollowTheTable) {
  // The offset 10 is two characters for [], one for the comma and seven for the quoted key: the
  // repetition is reported as soon as the key is read, before its value.
  EXPECT_EQ(json::decode<BackupCodeEntry>(kHead + R"([],"codes":[]})").error().message,
            "duplicate field `codes` at line 1 column " + std::to_string(kHead.size() + 10));
  auto missing = json::decode<BackupCodeEntry>(R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"n",)"
                                               R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})");
  // The first 21 characters are exactly the message, which leaves the position out of the
  // comparison.
  EXPECT_EQ(missing.error().message.substr(0, 21), "missing field `codes`");
  // A backup code entry has no folder, so folder_id is accepted as an unknown key and is missing
  // from both outputs below.
  auto entry = json::decode<BackupCodeEntry>(kHead + R"(["a"],"folder_id":"x"})");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(encode_backup_code_entry_compact(*entry),
            R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"mail","issuer":null,"favorite":false,)"
            R"("codes":[{"code":"a","used":false}],"created_at":"2024-01-02T03:04:05Z",)"
            R"("updated_at":"2024-01-02T03:04:05Z"})");
  // The generic value writes its keys in alphabetical order, whereas the direct encoder above
  // starts with id and name.
  EXPECT_EQ(json::write_compact(backup_code_entry_to_value(*entry)),
            R"({"codes":[{"code":"a","used":false}],"created_at":"2024-01-02T03:04:05Z","favorite":false,)"
            R"("id":"67e55044-10b1-426f-9247-bb680e5fe0c8","issuer":null,"name":"mail",)"
            R"("updated_at":"2024-01-02T03:04:05Z"})");
}

TEST(BackupCodes, NotesAndAuthenticatorsDefaultTheirFlags) {
  auto note = json::decode<TextFile>(R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","title":"t","content":"c",)"
                                     R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})");
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(encode_text_file_compact(*note),
            R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","folder_id":null,"title":"t","content":"c",)"
            R"("format":null,"favorite":false,"created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})");
  // The secret is not valid base32 and still decodes unchanged, so loading an entry does not
  // depend on its secret being usable.
  auto totp = json::decode<TotpEntry>(R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"n","secret":"not base32!",)"
                                      R"("folder_id":"x","created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})");
  ASSERT_TRUE(totp.has_value());
  EXPECT_EQ(totp->secret, "not base32!");
  EXPECT_EQ(json::encode_compact(*totp),
            R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","name":"n","secret":"not base32!","issuer":null,)"
            R"("favorite":false,"created_at":"2024-01-02T03:04:05Z","updated_at":"2024-01-02T03:04:05Z"})");
}

}  // namespace
}  // namespace quorix
