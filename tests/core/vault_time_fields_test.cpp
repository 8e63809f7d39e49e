// Every time field of every record, read from the text of a vault and from an imported value: a time the reader
// accepts is written back in a form that reads again as the same instant, so no accepted time can make the saved
// vault unreadable; a time outside the four-digit UTC years is refused where it is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_reader.hpp"
#include "model/vault.hpp"

namespace quorix {
namespace {

// A vault holding one record of every kind; each @ stands for one time field.
const std::string kVaultTemplate = R"({
 "entries":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c1","folder_id":null,"title":"t","username":null,
   "password":"p","url":null,"notes":null,"tags":[],"custom_fields":[],"created_at":@,"updated_at":@,
   "last_used_at":@}],
 "text_files":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c2","folder_id":null,"title":"n","content":"c",
   "created_at":@,"updated_at":@}],
 "totp_entries":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c3","name":"n","secret":"JBSWY3DPEHPK3PXP",
   "issuer":null,"created_at":@,"updated_at":@}],
 "backup_code_entries":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c4","name":"n","issuer":null,"codes":["a"],
   "created_at":@,"updated_at":@}],
 "cards":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c5","folder_id":null,"name":"c","cardholder_name":null,
   "number":null,"expiry_month":null,"expiry_year":null,"cvv":null,"created_at":@,"updated_at":@}],
 "folders":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c6","parent_id":null,"name":"f","created_at":@,
   "updated_at":@}],
 "attachments":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c7","entry_id":"67e55044-10b1-426f-9247-bb680e5fe0c1",
   "filename":"a.txt","size_bytes":1,"created_at":@}],
 "history":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","entry_id":"67e55044-10b1-426f-9247-bb680e5fe0c1",
   "snapshot":{},"created_at":@}],
 "trash":[{"id":"67e55044-10b1-426f-9247-bb680e5fe0c9","item_type":"Card","data":null,"deleted_at":@}],
 "settings":{"lock_timeout_secs":300,"clipboard_clear_secs":30,"theme":null,"density":null,
   "lock_on_minimize":false,"lock_on_blur":false,"reveal_timeout_secs":5,"secure_mode":false}
})";

const char* const kOrdinary = "\"2024-01-02T03:04:05Z\"";

// The edge of each end, reached with and without an offset, with fractions; the comment says what the UTC year is.
const char* const kEdgeTimes[] = {
    "0000-01-01T00:00:00Z",                   // 0000: the first instant
    "0000-01-01T00:00:00.000000001+00:00",    // 0000
    "0000-01-01T23:59:00+23:59",              // 0000: the largest offset, back to the first instant
    "0000-01-01T00:00:00-23:59",              // 0000
    "0000-01-01T00:00:00+00:01",              // -1
    "0000-01-01T23:58:59.999999999+23:59",    // -1
    "9999-12-31T23:59:59.999999999Z",         // 9999: the last instant
    "9999-12-31T00:00:00.5-23:59",            // 9999
    "9999-12-31T00:00:59.999999999-23:59",    // 9999: the last instant again
    "9999-12-31T23:59:59+23:59",              // 9999
    "9999-12-31T23:59:59-00:01",              // 10000
    "9999-12-31T00:01:00-23:59",              // 10000
    "2024-02-29T12:00:00.123456789123-07:30", // within: nine fraction digits are kept
};

// The template with the time field numbered `field` set to `time` and every other one to an ordinary time.
std::string vault_text_with(std::size_t field, const std::string& time, std::size_t* field_count = nullptr) {
  std::string text;
  std::size_t seen = 0;
  for (const char c : kVaultTemplate) {
    if (c != '@') {
      text += c;
      continue;
    }
    text += seen == field ? time : std::string(kOrdinary);
    ++seen;
  }
  if (field_count != nullptr) *field_count = seen;
  return text;
}

std::string quoted(const char* time) { return "\"" + std::string(time) + "\""; }

TEST(VaultTimeFields, EveryAcceptedTimeSurvivesWritingAndReading) {
  std::size_t fields = 0;
  vault_text_with(0, kOrdinary, &fields);
  ASSERT_EQ(fields, 16u);
  for (const char* time : kEdgeTimes) {
    const bool readable = UtcTime::parse(time).has_value();
    for (std::size_t field = 0; field < fields; ++field) {
      const auto read = decode_vault(vault_text_with(field, quoted(time)));
      if (!readable) {
        ASSERT_FALSE(read.has_value()) << time << " in field " << field;
        EXPECT_TRUE(read.error().message.starts_with("input is out of range at line "))
            << time << " in field " << field << ": " << read.error().message;
        continue;
      }
      ASSERT_TRUE(read.has_value()) << time << " in field " << field << ": " << read.error().message;
      const std::string written = encode_vault_compact(*read);
      const auto again = decode_vault(written);
      ASSERT_TRUE(again.has_value()) << time << " in field " << field << " written as " << written << ": "
                                     << again.error().message;
      EXPECT_EQ(*again, *read) << time << " in field " << field;
    }
  }
}

// The import reads entries from a parsed value: the same rule holds there, so a refused time drops the element.
TEST(VaultTimeFields, AnImportedEntryTakesOnlyTimesThatReadBack) {
  for (const char* time : kEdgeTimes) {
    for (const char* field : {"created_at", "updated_at", "last_used_at"}) {
      const std::string text = "{\"id\":\"67e55044-10b1-426f-9247-bb680e5fe0c1\",\"title\":\"t\",\"tags\":[],"
                               "\"custom_fields\":[],\"created_at\":" + std::string(kOrdinary) +
                               ",\"updated_at\":" + kOrdinary + ",\"" + field + "\":" + quoted(time) + "}";
      // The duplicate key of the generic value keeps the later time.
      const auto value = json::parse(text);
      ASSERT_TRUE(value.has_value()) << text;
      const auto entry = entry_from_value(*value);
      ASSERT_EQ(entry.has_value(), UtcTime::parse(time).has_value()) << time << " in " << field;
      if (!entry) {
        EXPECT_EQ(entry.error().message, "input is out of range") << time << " in " << field;
        continue;
      }
      Vault vault;
      vault.entries.push_back(*entry);
      const auto again = decode_vault(encode_vault_compact(vault));
      ASSERT_TRUE(again.has_value()) << time << " in " << field << ": " << again.error().message;
      EXPECT_EQ(again->entries, vault.entries) << time << " in " << field;
    }
  }
}

}  // namespace
}  // namespace quorix
