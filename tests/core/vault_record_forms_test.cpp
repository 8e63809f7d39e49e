// The array form and the generic-value form of every vault record, checked from one table per form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/vault.hpp"

namespace quorix {
namespace {

// JSON text with its own quotes, ready to be pasted into an array.
const std::string kId = "\"67e55044-10b1-426f-9247-bb680e5fe0c8\"";
const std::string kTime = "\"2024-01-02T03:04:05Z\"";

// "ok", or the decoding error without its position suffix.
template <class T>
std::string outcome(const std::string& text) {
  auto decoded = json::decode<T>(text);
  if (decoded) return "ok";
  const std::string& message = decoded.error().message;
  // Without a position in the message, find gives npos and substr returns the whole text.
  return message.substr(0, message.find(" at line "));
}

// One row of the table. The decoder is held as a function from text to outcome, so records of
// different types can share one array.
struct ArrayForm {
  const char* record;
  std::function<std::string(const std::string&)> decode;
  std::vector<std::string> elements;  // valid values of every field, in declared order
  // What an array holding the first n elements gives, for n from 0 to one more than the field count (the extra
  // element is null): "ok", "trailing", or the number the invalid-length message names.
  std::vector<std::string> by_length;
};

// A decoding failure names the index of the first missing field that has no default. An Entry of 9
// elements lacks fields 9 to 14; 9 and 10 have defaults and 11 does not, so the message says 11.
// From 13 elements on, only defaulted fields are missing and the array is accepted. A field that
// takes null is not thereby optional: an Entry of 1 element fails at field 1, whose sample value
// is null.
TEST(VaultRecordForms, ArrayFormAcceptsOnlyLengthsWhoseMissingFieldsHaveDefaults) {
  // Eight values are the shortest settings array that decodes, so the Vault row also shows that
  // defaults apply in a nested record.
  const std::string settings8 = "[0,0,null,null,false,false,0,false]";
  const ArrayForm forms[] = {
      {"Entry", outcome<Entry>,
       {kId, "null", "\"t\"", "null", "null", "null", "null", "[]", "[]", "null", "false", kTime, kTime, "null", "0"},
       {"0", "1", "2", "3", "4", "5", "6", "7", "8", "11", "11", "11", "12", "ok", "ok", "ok", "trailing"}},
      {"CustomField", outcome<CustomField>, {"\"n\"", "\"v\"", "false"}, {"0", "1", "2", "ok", "trailing"}},
      {"Folder", outcome<Folder>,
       {kId, "null", "\"f\"", "null", kTime, kTime, "0"},
       {"0", "1", "2", "4", "4", "5", "ok", "ok", "trailing"}},
      {"Card", outcome<Card>,
       {kId, "null", "\"c\"", "null", "null", "null", "null", "null", "null", "null", "null", "false", kTime, kTime},
       {"0", "1", "2", "3", "4", "5", "6", "7", "12", "12", "12", "12", "12", "13", "ok", "trailing"}},
      {"TextFile", outcome<TextFile>,
       {kId, "null", "\"t\"", "\"c\"", "null", "false", kTime, kTime},
       {"0", "1", "2", "3", "6", "6", "6", "7", "ok", "trailing"}},
      {"TotpEntry", outcome<TotpEntry>,
       {kId, "\"n\"", "\"s\"", "null", "false", kTime, kTime},
       {"0", "1", "2", "3", "5", "5", "6", "ok", "trailing"}},
      {"BackupCodeEntry", outcome<BackupCodeEntry>,
       {kId, "\"n\"", "null", "false", "[]", kTime, kTime},
       {"0", "1", "2", "4", "4", "5", "6", "ok", "trailing"}},
      {"EntryHistory", outcome<EntryHistory>, {kId, kId, "{}", kTime}, {"0", "1", "2", "3", "ok", "trailing"}},
      {"TrashItem", outcome<TrashItem>, {kId, "\"Card\"", "null", kTime}, {"0", "1", "2", "3", "ok", "trailing"}},
      {"VaultSettings", outcome<VaultSettings>,
       {"0", "0", "null", "null", "false", "false", "0", "false", "false", "\"h\"", "false", "false", "true", "12",
        "false", "[]"},
       {"0", "1", "2", "3", "4", "5", "6", "7", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "trailing"}},
      {"AttachmentMeta", outcome<AttachmentMeta>,
       {kId, kId, "\"f\"", "0", kTime},
       {"0", "1", "2", "3", "4", "ok", "trailing"}},
      {"Vault", outcome<Vault>,
       {"[]", "[]", "[]", "[]", "[]", "[]", "[]", "[]", "[]", settings8},
       {"0", "5", "5", "5", "5", "5", "7", "7", "8", "9", "ok", "trailing"}},
  };
  for (const ArrayForm& form : forms) {
    // Lengths run from 0 to the field count plus one, so three fields need five outcomes. A row
    // that gains a field without a new outcome stops here instead of testing one length too few.
    ASSERT_EQ(form.by_length.size(), form.elements.size() + 2) << form.record;
    const std::string count_text = "struct " + std::string(form.record) + " with " +
                                   std::to_string(form.elements.size()) + " elements";
    for (std::size_t n = 0; n < form.by_length.size(); ++n) {
      std::string text = "[";
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) text += ",";
        // Past the last field a null is added, which the decoder must reject for being there, not
        // for its value.
        text += i < form.elements.size() ? form.elements[i] : "null";
      }
      text += "]";
      const std::string& expected = form.by_length[n];
      // A Folder of 3 elements, for example, must give "invalid length 4, expected struct Folder
      // with 7 elements".
      const std::string wanted = expected == "ok"         ? "ok"
                                 : expected == "trailing" ? "trailing characters"
                                                          : "invalid length " + expected + ", expected " + count_text;
      EXPECT_EQ(form.decode(text), wanted) << form.record << " with " << n << " elements";
    }
  }
}

// The value must be an object, since the result of if_object is used unchecked. Keys keep the
// order of iteration, so comparing the lists checks order as well as presence.
std::vector<std::string> keys_of(const json::Value& value) {
  std::vector<std::string> keys;
  for (const auto& member : *value.if_object()) keys.push_back(member.first);
  return keys;
}

// Default-constructed records are enough: fields with empty or unset values must still appear as
// keys. The order is by bytes and not by declaration, so an Entry starts with created_at although
// its array form starts with the id.
TEST(VaultRecordForms, GenericValuesListEveryKeyInByteOrder) {
  struct KeyOrder {
    const char* record;
    json::Value value;
    std::vector<std::string> keys;
  };
  const KeyOrder orders[] = {
      {"Entry", entry_to_value(Entry{}),
       {"created_at", "custom_fields", "favorite", "folder_id", "icon", "id", "last_used_at", "notes", "password",
        "position", "tags", "title", "updated_at", "url", "username"}},
      {"CustomField", json::to_value(CustomField{}), {"hidden", "name", "value"}},
      {"Folder", folder_to_value(Folder{}),
       {"created_at", "icon", "id", "name", "parent_id", "position", "updated_at"}},
      {"Card", card_to_value(Card{}),
       {"brand", "cardholder_name", "created_at", "cvv", "expiry_month", "expiry_year", "favorite", "folder_id",
        "icon", "id", "name", "notes", "number", "updated_at"}},
      {"TextFile", text_file_to_value(TextFile{}),
       {"content", "created_at", "favorite", "folder_id", "format", "id", "title", "updated_at"}},
      {"TotpEntry", totp_entry_to_value(TotpEntry{}),
       {"created_at", "favorite", "id", "issuer", "name", "secret", "updated_at"}},
      {"BackupCodeEntry", backup_code_entry_to_value(BackupCodeEntry{}),
       {"codes", "created_at", "favorite", "id", "issuer", "name", "updated_at"}},
      {"BackupCode", json::to_value(BackupCode{}), {"code", "used"}},
  };
  for (const KeyOrder& order : orders) EXPECT_EQ(keys_of(order.value), order.keys) << order.record;
}

}  // namespace
}  // namespace quorix
