// The login entry and its user-defined fields.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "model/record_codec.hpp"

namespace quorix {

struct CustomField {
  std::string name;
  std::string value;
  bool hidden = false;

  static auto schema() {
    return json::record<CustomField>("CustomField",
                                     json::required("name", &CustomField::name),
                                     json::required("value", &CustomField::value),
                                     json::required("hidden", &CustomField::hidden));
  }
  friend bool operator==(const CustomField&, const CustomField&) = default;
};

struct Entry {
  Uuid id;
  std::optional<Uuid> folder_id;
  std::string title;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> url;
  std::optional<std::string> notes;
  std::vector<std::string> tags;
  std::vector<CustomField> custom_fields;
  std::optional<std::string> icon;  // any text when loaded; the entry commands store only names of the icon set
  bool favorite = false;
  UtcTime created_at;
  UtcTime updated_at;
  std::optional<UtcTime> last_used_at;
  std::int32_t position = 0;  // the user's manual order, ascending; several entries may share one

  static auto schema() {
    return json::record<Entry>("Entry",
                               json::required("id", &Entry::id),
                               json::optional("folder_id", &Entry::folder_id),
                               json::required("title", &Entry::title),
                               json::optional("username", &Entry::username),
                               json::optional("password", &Entry::password),
                               json::optional("url", &Entry::url),
                               json::optional("notes", &Entry::notes),
                               json::required("tags", &Entry::tags),
                               json::required("custom_fields", &Entry::custom_fields),
                               json::with_default("icon", &Entry::icon, std::nullopt),
                               json::with_default("favorite", &Entry::favorite, false),
                               json::required("created_at", &Entry::created_at),
                               json::required("updated_at", &Entry::updated_at),
                               json::with_default("last_used_at", &Entry::last_used_at, std::nullopt),
                               json::with_default("position", &Entry::position, 0));
  }
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The entry as a generic object (keys in byte order): the snapshot of a history record, the data of a trash item.
json::Value entry_to_value(const Entry& entry);
std::string encode_entry_compact(const Entry& entry);

// An imported entry: an object by key, an array by position, any other value refused as "struct Entry". Messages
// carry no position, and an array longer than 15 fails with "invalid length N, expected fewer elements in array".
std::expected<Entry, json::DecodeError> entry_from_value(const json::Value& value);

}  // namespace quorix
