// The answers' JSON: keys in declared order, every key written, absent values as null, compact.
#include "commands/vault/vault_results.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/authenticator/totp_commands.hpp"
#include "commands/backup_codes/backup_code_commands.hpp"
#include "commands/cards/card_commands.hpp"
#include "commands/frame/answer_encoding.hpp"

namespace quorix::commands {
namespace {

// The parse result is dereferenced unchecked while globals are initialised, before a test could
// report a failure, so this text must stay a well-formed UUID. The expected answers below repeat
// it letter for letter.
const Uuid kId = *Uuid::parse("6f1c0c1e-9a3b-4d2e-8f00-0123456789ab");

// The records are filled by position, so swapping two fields of the same type in a struct would
// show up here as values under the wrong keys. The code travels as a string because a JSON number
// could not carry the leading zero of "012345".
TEST(ResultsTest, SmallRecords) {
  EXPECT_EQ(encode_answer(OkResponse{true}), R"({"ok":true})");
  EXPECT_EQ(encode_answer(AppVersionResponse{"Quorix", "0.1.0"}), R"({"name":"Quorix","version":"0.1.0"})");
  EXPECT_EQ(encode_answer(TotpCodeResponse{"012345", 7}), R"({"code":"012345","seconds_remaining":7})");
  EXPECT_EQ(encode_answer(SecurityReport{true, "/d/vault.bin", "ab", 3900, "51"}),
            R"({"ok":true,"vault_path":"/d/vault.bin","file_hash_sha256":"ab","file_size_bytes":3900,)"
            R"("first_bytes_hex":"51"})");
}

// Three fields are set; the rest show what a default-constructed record holds: zero, false, or
// null for the two texts. The value 255 must come out as digits, not as a single character.
TEST(ResultsTest, SettingsKeepTheirOrderAndWriteNull) {
  SettingsResponse settings;
  settings.lock_timeout_secs = 300;
  settings.blur_strength_px = 255;
  settings.blur_when_minimized = true;
  EXPECT_EQ(encode_answer(settings),
            R"({"lock_timeout_secs":300,"clipboard_clear_secs":0,"theme":null,"density":null,)"
            R"("lock_on_minimize":false,"lock_on_blur":false,"reveal_timeout_secs":0,"secure_mode":false,)"
            R"("remember_view_password_session":false,"has_view_password":false,"hide_backup_codes":false,)"
            R"("reduced_motion":false,"blur_on_focus_loss":false,"blur_strength_px":255,"blur_when_minimized":true})");
}

TEST(ResultsTest, SummariesWriteEveryKey) {
  // Dates are plain strings to the encoder and pass through unchanged, with or without a fraction
  // of a second; the "t1" and "t2" further down are accepted just the same.
  CardSummary card{kId, std::nullopt, "Visa", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, false, "2026-02-14T10:20:30+00:00", "2026-02-14T10:20:30.250+00:00"};
  // The outer braces build the response and the inner ones its list of one card.
  EXPECT_EQ(encode_answer(CardListResponse{{card}}),
            R"({"cards":[{"id":"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab","folder_id":null,"name":"Visa",)"
            R"("cardholder_name":null,"number_masked":null,"expiry_month":null,"expiry_year":null,"brand":null,)"
            R"("icon":null,"favorite":false,"created_at":"2026-02-14T10:20:30+00:00",)"
            R"("updated_at":"2026-02-14T10:20:30.250+00:00"}]})");
  BackupCodeEntrySummary codes{kId, "Mail", std::nullopt, true, 3, 3, "t1", "t2"};
  EXPECT_EQ(encode_answer(BackupCodeEntryListResponse{{codes}}),
            R"({"backup_code_entries":[{"id":"6f1c0c1e-9a3b-4d2e-8f00-0123456789ab","name":"Mail","issuer":null,)"
            R"("favorite":true,"code_count":3,"used_count":3,"created_at":"t1","updated_at":"t2"}]})");
  // A list with no elements is written as [], while null is kept for absent optionals.
  EXPECT_EQ(encode_answer(TotpEntryListResponse{}), R"({"totp_entries":[]})");
}

TEST(ResultsTest, PlainAnswers) {
  EXPECT_EQ(encode_answer(true), "true");
  EXPECT_EQ(encode_answer(std::uint64_t{12}), "12");
  EXPECT_EQ(encode_answer(kId), R"("6f1c0c1e-9a3b-4d2e-8f00-0123456789ab")");
  EXPECT_EQ(encode_answer(std::string("a\"\\\n\x01é")), "\"a\\\"\\\\\\n\\u0001é\"");
  EXPECT_EQ(encode_answer(std::vector<std::string>{"key", "lock"}), R"(["key","lock"])");
  EXPECT_EQ(encode_answer(std::optional<OkResponse>{}), "null");
}

// The text returned is itself JSON, so it includes the surrounding quotes, and quotes inside a
// detail are escaped.
TEST(ResultsTest, ErrorsAreTheirDisplayTextAsJsonStrings) {
  EXPECT_EQ(error_to_text(AppError::vault_locked()), R"("Vault is locked")");
  EXPECT_EQ(error_to_text(AppError::serialization("Title cannot be empty")),
            R"("Serialization error: Title cannot be empty")");
  EXPECT_EQ(error_to_text(AppError::not_implemented("No \"vault\"")), R"("Not implemented: No \"vault\"")");
}

}  // namespace
}  // namespace quorix::commands
