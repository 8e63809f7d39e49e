// Calls whose arguments do not decode: the exact text the page receives, whatever the command's body would do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "commands/command_api.hpp"
#include "dispatcher_test_support.hpp"

namespace quorix::commands {
namespace {

// One call and the refusal it must get. The arguments are raw JSON, passed on as written, while
// the expected text is kept unescaped so that it reads as a person would see it; json_string adds
// the quoting when the two are compared.
struct RefusedCall {
  std::string command;
  std::string args;
  std::string text;  // the error text inside the answer's JSON string
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// output. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.command << " " << c.args; }

// The JSON quotes are part of the value, so it can be joined straight into argument text. It must
// stay above the tables that use it, because globals in one source file are initialized in the
// order they are defined.
const std::string kId = "\"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab\"";

// Builds the expected JSON string by hand, so the check does not depend on the program's own
// writer. Only quotes and backslashes are escaped, which is enough for the texts in these tables:
// string "x" becomes string \"x\". A case whose text holds a line break or another control
// character would need more escapes here.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// One test body serves all the tables below. Each table is attached by its own
// INSTANTIATE_TEST_SUITE_P, so a new group of cases needs a table and that one line, with no new
// test code.
class RefusedArgumentsTest : public ::testing::TestWithParam<RefusedCall> {
 protected:
  // The dispatcher is created at the first case and shared by all later ones in the same process.
  // Any state a case left in it would be visible to the next, so the rows should be calls that are
  // refused while their arguments are decoded.
  static Dispatcher& dispatcher() {
    static Dispatcher instance{HostActions{}};
    return instance;
  }
};

// The whole answer is compared, not a part of it, so the argument name, the command name and the
// wording after them are all pinned. The command and arguments are added to the failure message
// because the error text alone may not tell which row failed.
TEST_P(RefusedArgumentsTest, AnswersTheArgumentError) {
  const RefusedCall& c = GetParam();
  const Answer answer = testing::call(dispatcher(), c.command, c.args);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, json_string(c.text)) << c.command << " " << c.args;
}

// Two kinds of absence have different texts. A missing argument gives "missing required key",
// while a missing member inside the request gives "missing field". Names are case-sensitive, so
// "Request" and "Password" count as absent, and an empty array of arguments is treated like an
// empty object. A null is present but of the wrong type. With both passwords wrong, the error
// shows integer 2, the value of current_password, although new_password is written first.
const RefusedCall kMissingAndMisplaced[] = {
    {"unlock", "{}", "invalid args `request` for command `unlock`: command unlock missing required key request"},
    {"unlock", "[]", "invalid args `request` for command `unlock`: command unlock missing required key request"},
    {"unlock", "{\"Request\":{\"password\":\"p\"}}",
     "invalid args `request` for command `unlock`: command unlock missing required key request"},
    {"unlock", "{\"request\":{}}", "invalid args `request` for command `unlock`: missing field `password`"},
    {"unlock", "{\"request\":{\"Password\":\"p\"}}",
     "invalid args `request` for command `unlock`: missing field `password`"},
    {"unlock", "{\"request\":null}",
     "invalid args `request` for command `unlock`: invalid type: null, expected struct UnlockRequest"},
    {"unlock", "{\"request\":true}",
     "invalid args `request` for command `unlock`: invalid type: boolean `true`, expected struct UnlockRequest"},
    {"unlock", "{\"request\":{\"password\":null}}",
     "invalid args `request` for command `unlock`: invalid type: null, expected a string"},
    {"change_master_password", "{\"request\":{}}",
     "invalid args `request` for command `change_master_password`: missing field `current_password`"},
    {"change_master_password", "{\"request\":{\"new_password\":1,\"current_password\":2}}",
     "invalid args `request` for command `change_master_password`: invalid type: integer `2`, expected a string"},
    {"set_view_password", "{\"request\":{\"current_password\":\"a\"}}",
     "invalid args `request` for command `set_view_password`: missing field `new_password`"},
    {"write_export_file", "{}",
     "invalid args `path` for command `write_export_file`: command write_export_file missing required key path"},
    {"write_export_file", "{\"path\":\"/tmp/x\"}",
     "invalid args `contents` for command `write_export_file`: command write_export_file missing required key "
     "contents"},
    {"write_export_file", "{\"path\":1,\"contents\":\"c\"}",
     "invalid args `path` for command `write_export_file`: invalid type: integer `1`, expected a string"},
    {"read_import_file", "{\"path\":null}",
     "invalid args `path` for command `read_import_file`: invalid type: null, expected a string"},
    {"import_vault", "{\"data\":[]}",
     "invalid args `data` for command `import_vault`: invalid type: sequence, expected a string"},
    {"export_vault", "{\"request\":\"x\"}",
     "invalid args `request` for command `export_vault`: invalid type: string \"x\", expected struct "
     "ExportVaultRequest"},
    {"export_vault", "{\"request\":{\"redact_passwords\":1}}",
     "invalid args `request` for command `export_vault`: invalid type: integer `1`, expected a boolean"},
    {"add_entry", "{\"request\":{\"username\":\"u\"}}",
     "invalid args `request` for command `add_entry`: missing field `title`"},
    {"add_backup_code_entry", "{\"request\":{}}",
     "invalid args `request` for command `add_backup_code_entry`: missing field `name`"},
    {"add_backup_code_entry", "{\"request\":{\"name\":\"n\"}}",
     "invalid args `request` for command `add_backup_code_entry`: missing field `codes`"},
    {"mark_backup_code_used", "{\"request\":{}}",
     "invalid args `request` for command `mark_backup_code_used`: missing field `id`"},
    {"add_attachment", "{\"request\":{}}",
     "invalid args `request` for command `add_attachment`: missing field `entry_id`"},
    {"reorder_folders", "{\"request\":{}}",
     "invalid args `request` for command `reorder_folders`: missing field `ordered_ids`"},
};
// The first name becomes the prefix of the test names and the row's position their suffix, as in
// MissingAndWrongType/RefusedArgumentsTest.AnswersTheArgumentError/0. Inserting a row in the
// middle therefore renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(MissingAndWrongType, RefusedArgumentsTest, ::testing::ValuesIn(kMissingAndMisplaced));

// A whole number outside the range is an "invalid value", and anything that is not a whole number
// is an "invalid type". The limits are tested one step past the end: 256 for u8, whose largest
// value is 255, and 4294967296 for u32, whose largest is 4294967295. A number written with a
// fraction or an exponent is refused even when it is whole, so 60.0 fails, and 1e3 is reported as
// 1000.0. Digits inside a string are not converted.
const RefusedCall kNumbers[] = {
    {"update_settings", "{\"request\":{\"lock_timeout_secs\":-5}}",
     "invalid args `request` for command `update_settings`: invalid value: integer `-5`, expected u64"},
    {"update_settings", "{\"request\":{\"lock_timeout_secs\":60.0}}",
     "invalid args `request` for command `update_settings`: invalid type: floating point `60.0`, expected u64"},
    {"update_settings", "{\"request\":{\"blur_strength_px\":256}}",
     "invalid args `request` for command `update_settings`: invalid value: integer `256`, expected u8"},
    {"update_settings", "{\"request\":{\"reveal_timeout_secs\":\"5\"}}",
     "invalid args `request` for command `update_settings`: invalid type: string \"5\", expected u64"},
    {"generate_password", "{\"request\":{\"length\":4294967296}}",
     "invalid args `request` for command `generate_password`: invalid value: integer `4294967296`, expected u32"},
    {"generate_password", "{\"request\":{\"length\":1e3}}",
     "invalid args `request` for command `generate_password`: invalid type: floating point `1000.0`, expected u32"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"expiry_month\":256}}",
     "invalid args `request` for command `add_card`: invalid value: integer `256`, expected u8"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"expiry_month\":-1}}",
     "invalid args `request` for command `add_card`: invalid value: integer `-1`, expected u8"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"expiry_month\":\"03\"}}",
     "invalid args `request` for command `add_card`: invalid type: string \"03\", expected u8"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"expiry_year\":4294967296}}",
     "invalid args `request` for command `add_card`: invalid value: integer `4294967296`, expected u32"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"number\":4111}}",
     "invalid args `request` for command `add_card`: invalid type: integer `4111`, expected a string"},
    {"add_card", "{\"request\":{\"name\":\"c\",\"favorite\":\"true\"}}",
     "invalid args `request` for command `add_card`: invalid type: string \"true\", expected a boolean"},
    {"mark_backup_code_used", "{\"request\":{\"index\":-1}}",
     "invalid args `request` for command `mark_backup_code_used`: invalid value: integer `-1`, expected usize"},
    {"mark_backup_code_used", "{\"request\":{\"index\":1.0}}",
     "invalid args `request` for command `mark_backup_code_used`: invalid type: floating point `1.0`, expected usize"},
    {"mark_backup_code_used", "{\"request\":{\"index\":1.5}}",
     "invalid args `request` for command `mark_backup_code_used`: invalid type: floating point `1.5`, expected usize"},
    {"mark_backup_code_used", "{\"request\":{\"index\":\"1\"}}",
     "invalid args `request` for command `mark_backup_code_used`: invalid type: string \"1\", expected usize"},
    {"mark_backup_code_used", "{\"request\":{\"index\":null}}",
     "invalid args `request` for command `mark_backup_code_used`: invalid type: null, expected usize"},
};
// The rows for mark_backup_code_used leave out the required id as well, yet the answer names the
// faulty index. A wrong value that is present is thus reported ahead of a field that is missing.
INSTANTIATE_TEST_SUITE_P(Numbers, RefusedArgumentsTest, ::testing::ValuesIn(kNumbers));

// Among several faulty keys of one object, the one that sorts first in byte order is reported.
const RefusedCall kFirstKeyInByteOrder[] = {
    {"add_card", "{\"request\":{\"name\":\"c\",\"expiry_month\":300,\"cvv\":5}}",
     "invalid args `request` for command `add_card`: invalid type: integer `5`, expected a string"},
    {"add_card", "{\"request\":{\"expiry_year\":-1,\"expiry_month\":300}}",
     "invalid args `request` for command `add_card`: invalid value: integer `300`, expected u8"},
    {"add_card", "{\"request\":{\"name\":5,\"folder_id\":\"\"}}",
     "invalid args `request` for command `add_card`: UUID parsing failed: invalid length: expected length 32 for "
     "simple format, found 0"},
    {"add_entry", "{\"request\":{\"title\":1,\"favorite\":2}}",
     "invalid args `request` for command `add_entry`: invalid type: integer `2`, expected a boolean"},
};
// In each row the key that must win is written last, so a decoder that went by the order of the
// text would fail. The order is cvv before expiry_month, expiry_month before expiry_year because m
// sorts before y, folder_id before name, and favorite before title. The two faulty values in a row
// differ, which lets the error text show which key was reported.
INSTANTIATE_TEST_SUITE_P(FirstKeyInByteOrder, RefusedArgumentsTest, ::testing::ValuesIn(kFirstKeyInByteOrder));

// A request may also be an array holding its fields by position. Every position must then be
// filled, even where null is accepted: add_card takes 11 elements, so 10 are too few and 12 too
// many, with a different text for each. Too few names the struct and the number it needs; too many
// says only that fewer were expected. The 13 nulls for update_settings are accepted one by one,
// and the error comes from the absent fourteenth.
const RefusedCall kArrayForm[] = {
    {"unlock", "{\"request\":[]}",
     "invalid args `request` for command `unlock`: invalid length 0, expected struct UnlockRequest with 1 element"},
    {"unlock", "{\"request\":[\"a\",\"b\"]}",
     "invalid args `request` for command `unlock`: invalid length 2, expected fewer elements in array"},
    {"update_settings",
     "{\"request\":[null,null,null,null,null,null,null,null,null,null,null,null,null]}",
     "invalid args `request` for command `update_settings`: invalid length 13, expected struct SettingsUpdateRequest "
     "with 14 elements"},
    {"add_entry", "{\"request\":[\"x\"]}",
     "invalid args `request` for command `add_entry`: invalid length 1, expected struct AddEntryRequest with 8 "
     "elements"},
    {"add_card", "{\"request\":[\"Visa\",null,null,null,null,null,null,null,null,null]}",
     "invalid args `request` for command `add_card`: invalid length 10, expected struct AddCardRequest with 11 "
     "elements"},
    {"add_card", "{\"request\":[\"Visa\",null,null,null,null,null,null,null,null,null,null,1]}",
     "invalid args `request` for command `add_card`: invalid length 12, expected fewer elements in array"},
    {"delete_card", "{\"request\":[]}",
     "invalid args `request` for command `delete_card`: invalid length 0, expected struct DeleteCardRequest with 1 "
     "element"},
    {"delete_totp_entry", "{\"request\":[]}",
     "invalid args `request` for command `delete_totp_entry`: invalid length 0, expected struct "
     "DeleteTotpEntryRequest with 1 element"},
    {"reorder_entries", "{\"request\":[]}",
     "invalid args `request` for command `reorder_entries`: invalid length 0, expected struct ReorderEntriesRequest "
     "with 1 element"},
    {"add_attachment", "{\"request\":[\"/tmp/file\"," + kId + "]}",
     "invalid args `request` for command `add_attachment`: UUID parsing failed: invalid character: expected an "
     "optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `/` at 1"},
    {"update_totp_entry", "{\"request\":[" + kId + ",null,null,null,true,null]}",
     "invalid args `request` for command `update_totp_entry`: invalid length 6, expected fewer elements in array"},
    {"add_backup_code_entry", "{\"request\":[\"n\",null,[{\"code\":\"a\",\"used\":false}],null]}",
     "invalid args `request` for command `add_backup_code_entry`: invalid type: map, expected a string"},
};
// Elements are decoded from left to right. The add_attachment row has the right number of elements
// but a path where the identifier belongs, so it fails on the first one. In the
// add_backup_code_entry row the fault lies a level deeper, where a map sits in a list that takes
// strings.
INSTANTIATE_TEST_SUITE_P(ArrayForm, RefusedArgumentsTest, ::testing::ValuesIn(kArrayForm));

// Text without hyphens is measured against 32 digits, so "1234" is reported as length 4. With
// hyphens the groups are counted first and then measured: "abc-def" has 2 groups instead of 5.
// Groups are numbered from 0, so the fourth one, "8f000", is group 3, but character positions
// start at 1. A bad character comes before a bad length: the text starting with x is 33 characters
// long, yet the x is what gets reported. The urn:uuid: prefix must be in lower case.
const RefusedCall kIdentifiers[] = {
    {"get_entry", "{\"id\":\"\"}",
     "invalid args `id` for command `get_entry`: UUID parsing failed: invalid length: expected length 32 for simple "
     "format, found 0"},
    {"get_entry", "{\"id\":5}", "invalid args `id` for command `get_entry`: invalid type: integer `5`, expected a "
                                "formatted UUID string"},
    {"get_card", "{\"id\":null}",
     "invalid args `id` for command `get_card`: invalid type: null, expected a formatted UUID string"},
    {"get_entry", "{}", "invalid args `id` for command `get_entry`: command get_entry missing required key id"},
    {"touch_entry_used", "{\"id\":\"abc-def\"}",
     "invalid args `id` for command `touch_entry_used`: UUID parsing failed: invalid group count: expected 5, found "
     "2"},
    {"get_text_file", "{\"id\":\"1234\"}",
     "invalid args `id` for command `get_text_file`: UUID parsing failed: invalid length: expected length 32 for "
     "simple format, found 4"},
    {"get_totp_code", "{\"id\":\"x6f1c0c1e9a3b4d2e8f000123456789ab\"}",
     "invalid args `id` for command `get_totp_code`: UUID parsing failed: invalid character: expected an optional "
     "prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `x` at 1"},
    {"get_backup_code_entry", "{\"id\":\"URN:UUID:6f1c0c1e-9a3b-4d2e-8f00-0123456789ab\"}",
     "invalid args `id` for command `get_backup_code_entry`: UUID parsing failed: invalid character: expected an "
     "optional prefix of `urn:uuid:` followed by [0-9a-fA-F-], found `U` at 1"},
    {"get_attachment", "{\"id\":\"{}\"}",
     "invalid args `id` for command `get_attachment`: UUID parsing failed: invalid group count: expected 5, found 1"},
    {"delete_attachment", "{\"id\":\"6f1c0c1e-9a3b-4d2e-8f000-123456789ab\"}",
     "invalid args `id` for command `delete_attachment`: UUID parsing failed: invalid group length in group 3: "
     "expected 4, found 5"},
    {"delete_attachment", "{\"id\":\"6f1c0c1e-9a3b-4d2e-8f00-0123456789abc\"}",
     "invalid args `id` for command `delete_attachment`: UUID parsing failed: invalid group length in group 4: "
     "expected 12, found 13"},
    {"update_entry", "{\"request\":{\"id\":null}}",
     "invalid args `request` for command `update_entry`: invalid type: null, expected a formatted UUID string"},
    {"add_text_file", "{\"request\":{\"title\":\"t\",\"folder_id\":\"\"}}",
     "invalid args `request` for command `add_text_file`: UUID parsing failed: invalid length: expected length 32 "
     "for simple format, found 0"},
    {"reorder_entries", "{\"request\":{\"ordered_ids\":null}}",
     "invalid args `request` for command `reorder_entries`: invalid type: null, expected a sequence"},
    {"reorder_entries", "{\"request\":{\"ordered_ids\":[" + kId + ",5]}}",
     "invalid args `request` for command `reorder_entries`: invalid type: integer `5`, expected a formatted UUID "
     "string"},
    {"list_attachments", "{\"request\":{\"id\":" + kId + "}}",
     "invalid args `request` for command `list_attachments`: missing field `entry_id`"},
};
// The later rows reach identifiers inside a request. An empty folder_id is refused as a malformed
// identifier and does not mean "no folder". In a list, the valid first element does not hide the 5
// behind it. The list_attachments row shows that an unknown key, here id, is passed over without
// an error of its own, leaving entry_id to be reported as missing.
INSTANTIATE_TEST_SUITE_P(Identifiers, RefusedArgumentsTest, ::testing::ValuesIn(kIdentifiers));

}  // namespace
}  // namespace quorix::commands
