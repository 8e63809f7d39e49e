// Deleted items are kept in the vault's trash as generic values, the whole item included.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "json/json_value.hpp"
#include "model/trash_item.hpp"
#include "model/vault.hpp"

namespace quorix {

// Appends a trash record with a fresh id and the current time.
void move_to_trash(Vault& vault, TrashItemType type, json::Value item);

// Removes the first item of `list` with `id` (one of the vault's lists) and keeps it in the trash as
// `to_value` gives it; an id that names no item changes nothing.
template <class Item, class ToValue>
void delete_into_trash(Vault& vault, std::vector<Item>& list, const Uuid& id, TrashItemType type, ToValue to_value) {
  const auto item = std::ranges::find(list, id, &Item::id);
  if (item == list.end()) return;
  json::Value value = to_value(*item);
  list.erase(item);
  move_to_trash(vault, type, std::move(value));
}

}  // namespace quorix
