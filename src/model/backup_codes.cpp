/*
 * Reads a code list from a generic value, and writes whole entries through their field table.
 */
#include "model/backup_codes.hpp"

namespace quorix {

std::expected<std::vector<BackupCode>, std::string> backup_codes_from_value(const json::Value& value) {
  const json::Array* elements = value.if_array();
  if (elements == nullptr) return std::unexpected(std::string("codes must be an array"));
  std::vector<BackupCode> codes;
  codes.reserve(elements->size());
  // For example, ["a", 7, {"code": "b", "used": true}] gives two codes: "a" unused and "b" used.
  for (const json::Value& element : *elements) {
    if (const std::string* text = element.if_string()) {
      codes.push_back(BackupCode{*text, false});
    } else if (element.if_object() != nullptr) {
      const json::Value* code = element.find("code");
      if (code == nullptr || code->if_string() == nullptr) {
        // One bad object fails the whole list; the codes gathered so far are dropped.
        return std::unexpected(std::string("backup code item missing 'code'"));
      }
      const json::Value* used = element.find("used");
      // Stays null when `used` is missing or not a boolean, and the code then counts as unused.
      const bool* used_flag = used != nullptr ? used->if_bool() : nullptr;
      codes.push_back(BackupCode{*code->if_string(), used_flag != nullptr && *used_flag});
    }
  }
  return codes;
}

json::Value backup_code_entry_to_value(const BackupCodeEntry& entry) { return json::to_value(entry); }

std::string encode_backup_code_entry_compact(const BackupCodeEntry& entry) { return json::encode_compact(entry); }

}  // namespace quorix
