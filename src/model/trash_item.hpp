// Deleted items, kept in the vault as generic values.
#pragma once

#include <array>
#include <string_view>

#include "model/record_codec.hpp"

namespace quorix {

enum class TrashItemType { Entry, Folder, TextFile, TotpEntry, BackupCodeEntry, Card };

// Written as the variant's name; read from the name or from {"Name": null}.
constexpr std::array<std::string_view, 6> variant_names(TrashItemType) {
  return {"Entry", "Folder", "TextFile", "TotpEntry", "BackupCodeEntry", "Card"};
}

struct TrashItem {
  Uuid id;  // of this trash record; the deleted item's own id is inside `data`
  TrashItemType item_type = TrashItemType::Entry;
  json::Value data;  // the item's generic value; any JSON is accepted and written back unchanged
  UtcTime deleted_at;

  static auto schema() {
    return json::record<TrashItem>("TrashItem",
                                   json::required("id", &TrashItem::id),
                                   json::required("item_type", &TrashItem::item_type),
                                   json::required("data", &TrashItem::data),
                                   json::required("deleted_at", &TrashItem::deleted_at));
  }
  friend bool operator==(const TrashItem&, const TrashItem&) = default;
};

}  // namespace quorix
