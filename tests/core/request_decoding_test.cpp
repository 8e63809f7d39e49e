// Calls whose arguments decode: the values a command receives.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "commands/attachments/attachment_requests.hpp"
#include "commands/authenticator/authenticator_requests.hpp"
#include "commands/backup_codes/backup_code_requests.hpp"
#include "commands/cards/card_requests.hpp"
#include "commands/entries/entry_requests.hpp"
#include "commands/export_import/export_import_requests.hpp"
#include "commands/frame/argument_decoding.hpp"
#include "commands/notes/note_requests.hpp"
#include "commands/vault/vault_requests.hpp"

namespace quorix::commands {
namespace {

const std::string kIdText = "6f1c0c1e-9a3b-4d2e-8f00-0123456789ab";

Uuid id() { return *Uuid::parse(kIdText); }

// A failed decode is recorded with EXPECT_TRUE because the fatal ASSERT forms cannot be used in a
// function that returns a value. The test then goes on with an empty T, so T must be
// default-constructible and later checks may fail as a consequence.
template <class T>
T decoded(std::string_view args_json, std::string_view key = "request") {
  auto value = decode_argument<T>(CommandArguments::parse(args_json), "cmd", key);
  EXPECT_TRUE(value.has_value()) << args_json << ": " << (value ? "" : value.error());
  return value ? std::move(*value) : T{};
}

TEST(RequestDecodingTest, ArrayFormMatchesObjectForm) {
  EXPECT_EQ(decoded<UnlockRequest>(R"({"request":["pw"]})").password, "pw");
  // Elements are matched by position, so optional fields need a null to hold their place.
  const auto card = decoded<AddCardRequest>(R"({"request":["Visa",null,null,null,null,null,null,null,null,null,null]})");
  EXPECT_EQ(card.name, "Visa");
  EXPECT_FALSE(card.number.has_value());
  const auto totp = decoded<UpdateTotpEntryRequest>(R"({"request":[")" + kIdText + R"(",null,null,null,true]})");
  EXPECT_EQ(totp.id, id());
  EXPECT_FALSE(totp.name.has_value());
  EXPECT_EQ(totp.favorite, true);
  const auto settings = decoded<SettingsUpdateRequest>(
      R"({"request":[null,null,null,null,null,null,null,null,null,null,null,null,null,null]})");
  EXPECT_FALSE(settings.lock_timeout_secs.has_value());
  EXPECT_FALSE(settings.blur_when_minimized.has_value());
}

TEST(RequestDecodingTest, RepeatedKeyKeepsItsLastValue) {
  // The last value wins both for a key inside the record and for the argument itself. Earlier
  // values are dropped before their type is checked, so the number 1, the text `bad` and the
  // number 5 cause no error.
  EXPECT_EQ(decoded<UnlockRequest>(R"({"request":{"password":1,"password":"last"}})").password, "last");
  EXPECT_EQ(decoded<Uuid>(R"({"id":"bad","id":")" + kIdText + R"("})", "id"), id());
  EXPECT_EQ(decoded<UnlockRequest>(R"({"request":5,"request":{"password":"p"}})").password, "p");
}

TEST(RequestDecodingTest, EveryUuidFormNamesTheSameIdentifier) {
  // Uppercase, bare digits, braces and the URN prefix are all read to the same value as the
  // hyphenated lowercase text.
  for (const std::string& text : {kIdText, std::string("6F1C0C1E-9A3B-4D2E-8F00-0123456789AB"),
                                 std::string("6f1c0c1e9a3b4d2e8f000123456789ab"), "{" + kIdText + "}",
                                 "urn:uuid:" + kIdText}) {
    EXPECT_EQ(decoded<Uuid>(R"({"id":")" + text + R"("})", "id"), id()) << text;
  }
  // A failed decode would also return Uuid{}, so it is the check inside decoded that tells success
  // from failure here.
  EXPECT_EQ(decoded<Uuid>(R"({"id":"00000000000000000000000000000000"})", "id"), Uuid{});
}

TEST(RequestDecodingTest, OptionalFieldsAbsentOrNullAreNotGiven) {
  const auto view = decoded<SetViewPasswordRequest>(
      R"({"request":{"current_password":null,"new_password":"a","confirm_password":"b"}})");
  EXPECT_FALSE(view.current_password.has_value());
  EXPECT_EQ(view.new_password, "a");
  // An empty name is a given value and is kept, unlike null. 4294967295 is the largest 32-bit
  // unsigned number.
  const auto card = decoded<AddCardRequest>(R"({"request":{"name":"","expiry_month":null,"expiry_year":4294967295}})");
  EXPECT_EQ(card.name, "");
  EXPECT_FALSE(card.expiry_month.has_value());
  EXPECT_EQ(card.expiry_year, 4294967295u);
  const auto codes = decoded<UpdateBackupCodeEntryRequest>(R"({"request":{"id":")" + kIdText + R"(","codes":null}})");
  EXPECT_FALSE(codes.codes.has_value());
  EXPECT_TRUE(decoded<SettingsUpdateRequest>(R"({"request":{}})").theme == std::nullopt);
}

TEST(RequestDecodingTest, KeysOfNoFieldAreIgnored) {
  // `Title` differs from `title` in case, so its number is ignored instead of failing as a wrong
  // type.
  const auto entry = decoded<AddEntryRequest>(
      R"({"request":{"title":"t","tags":["x"],"custom_fields":{"bad":[1,{}]},"Title":5}})");
  EXPECT_EQ(entry.title, "t");
  // folder_id is not a field of this request, so its text is never tried as a UUID. The note
  // request below treats a number there the same way.
  const auto update = decoded<UpdateEntryRequest>(R"({"request":{"id":")" + kIdText +
                                                  R"(","folder_id":"not even a uuid","title":null}})");
  EXPECT_FALSE(update.title.has_value());
  const auto note = decoded<UpdateTextFileRequest>(R"({"request":{"id":")" + kIdText + R"(","folder_id":7}})");
  EXPECT_EQ(note.id, id());
}

TEST(RequestDecodingTest, TextsAndListsKeptExactlyAsSent) {
  const auto backup = decoded<AddBackupCodeEntryRequest>(R"({"request":{"name":"n","codes":[" a ","a",""]}})");
  // Nothing is trimmed, merged or dropped: `" a "` and `"a"` remain two codes, and the empty one
  // stays.
  EXPECT_EQ(backup.codes, (std::vector<std::string>{" a ", "a", ""}));
  const auto reorder =
      decoded<ReorderEntriesRequest>(R"({"request":{"ordered_ids":[")" + kIdText + R"(",")" + kIdText + R"("]}})");
  // The same identifier sent twice stays twice in the list, so decoding does not remove repeats.
  EXPECT_EQ(reorder.ordered_ids.size(), 2u);
  EXPECT_TRUE(decoded<ReorderFoldersRequest>(R"({"request":{"ordered_ids":[]}})").ordered_ids.empty());
  EXPECT_EQ(decoded<AddCardRequest>(R"({"request":{"name":"c","number":"4111 1111 1111 1111"}})").number,
            "4111 1111 1111 1111");
  // The largest 64-bit value must arrive exactly. A double could not hold it, so this would fail
  // if the index passed through floating point.
  const auto mark = decoded<MarkBackupCodeUsedRequest>(
      R"({"request":{"id":")" + kIdText + R"(","index":18446744073709551615}})");
  EXPECT_EQ(mark.index.value, std::numeric_limits<std::uint64_t>::max());
}

TEST(RequestDecodingTest, ExportRecordMayBeLeftOut) {
  // The result has two layers: the outer one tells whether decoding succeeded, the inner one
  // whether a record was given.
  auto optional_export = [](std::string_view args) {
    return decode_optional_record_argument<ExportVaultRequest>(CommandArguments::parse(args), "export_vault",
                                                               "request");
  };
  EXPECT_EQ(optional_export("{}").value(), std::nullopt);
  EXPECT_EQ(optional_export(R"({"request":null})").value(), std::nullopt);
  const auto empty = optional_export(R"({"request":{}})");
  // Both layers are checked before the double dereference below. An empty object counts as a given
  // record with no fields set, unlike a missing or null argument.
  ASSERT_TRUE(empty.has_value() && empty->has_value());
  EXPECT_FALSE((*empty)->redact_passwords.has_value());
  EXPECT_EQ((*optional_export(R"({"request":[true]})"))->redact_passwords, true);
}

}  // namespace
}  // namespace quorix::commands
