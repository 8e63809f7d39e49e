// Lists of one-time backup codes.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "model/record_codec.hpp"

namespace quorix {

// One code. Always written as an object; read only inside a `codes` list, leniently (see BackupCodeListCodec).
struct BackupCode {
  std::string code;
  bool used = false;

  static auto schema() {
    return json::record<BackupCode>("BackupCode",
                                    json::required("code", &BackupCode::code),
                                    json::with_default("used", &BackupCode::used, false));
  }
  friend bool operator==(const BackupCode&, const BackupCode&) = default;
};

// The lenient reading of a `codes` list, kept because older vault files hold bare texts: the value is read whole,
// must be an array ("codes must be an array"), and its elements are taken in order: a text is an unused code; an
// object needs a text under `code` ("backup code item missing 'code'") and takes `used` only when it is a
// boolean; any other element is skipped. Written like any list of codes.
std::expected<std::vector<BackupCode>, std::string> backup_codes_from_value(const json::Value& value);

struct BackupCodeListCodec {
  template <class R>
  static bool read(R& reader, std::vector<BackupCode>& out) {
    json::Value value;
    if (!reader.read_value(value)) return false;
    auto codes = backup_codes_from_value(value);
    if (!codes) return reader.fail(std::move(codes.error()));
    out = std::move(*codes);
    return true;
  }
  static void write(json::Writer& writer, const std::vector<BackupCode>& codes) {
    json::ValueCodec<std::vector<BackupCode>>::write(writer, codes);
  }
  static json::Value to_value(const std::vector<BackupCode>& codes) {
    return json::ValueCodec<std::vector<BackupCode>>::to_value(codes);
  }
};

struct BackupCodeEntry {
  Uuid id;
  std::string name;
  std::optional<std::string> issuer;
  bool favorite = false;
  std::vector<BackupCode> codes;
  UtcTime created_at;
  UtcTime updated_at;

  static auto schema() {
    return json::record<BackupCodeEntry>(
        "BackupCodeEntry",
        json::required("id", &BackupCodeEntry::id),
        json::required("name", &BackupCodeEntry::name),
        json::optional("issuer", &BackupCodeEntry::issuer),
        json::with_default("favorite", &BackupCodeEntry::favorite, false),
        json::required("codes", &BackupCodeEntry::codes).with_codec<BackupCodeListCodec>(),
        json::required("created_at", &BackupCodeEntry::created_at),
        json::required("updated_at", &BackupCodeEntry::updated_at));
  }
  friend bool operator==(const BackupCodeEntry&, const BackupCodeEntry&) = default;
};

json::Value backup_code_entry_to_value(const BackupCodeEntry& entry);
std::string encode_backup_code_entry_compact(const BackupCodeEntry& entry);

}  // namespace quorix
