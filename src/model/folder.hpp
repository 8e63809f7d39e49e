// Folders: named groups that entries, notes and cards name by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/record_codec.hpp"

namespace quorix {

struct Folder {
  Uuid id;
  std::optional<Uuid> parent_id;  // kept as stored; the folder commands never set it
  std::string name;
  std::optional<std::string> icon;
  UtcTime created_at;
  UtcTime updated_at;  // the last change of name or icon; reordering leaves it
  std::int32_t position = 0;

  static auto schema() {
    return json::record<Folder>("Folder",
                                json::required("id", &Folder::id),
                                json::optional("parent_id", &Folder::parent_id),
                                json::required("name", &Folder::name),
                                json::with_default("icon", &Folder::icon, std::nullopt),
                                json::required("created_at", &Folder::created_at),
                                json::required("updated_at", &Folder::updated_at),
                                json::with_default("position", &Folder::position, 0));
  }
  friend bool operator==(const Folder&, const Folder&) = default;
};

json::Value folder_to_value(const Folder& folder);
std::string encode_folder_compact(const Folder& folder);

}  // namespace quorix
