// Finding vault items by id. An id names the first item with it in list order; a vault read from a file may hold
// the same id twice, and the later one is then never reached by id.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "model/uuid.hpp"

namespace quorix {

template <class Item>
Item* find_item(std::vector<Item>& items, const Uuid& id) {
  const auto it = std::ranges::find(items, id, &Item::id);
  return it == items.end() ? nullptr : &*it;
}

template <class Item>
const Item* find_item(const std::vector<Item>& items, const Uuid& id) {
  const auto it = std::ranges::find(items, id, &Item::id);
  return it == items.end() ? nullptr : &*it;
}

template <class Item>
bool has_item(const std::vector<Item>& items, const Uuid& id) {
  return find_item(items, id) != nullptr;
}

// A copy of the item with `id`, or nothing: what the getters answer.
template <class Item>
std::optional<Item> item_copy(const std::vector<Item>& items, const Uuid& id) {
  const Item* item = find_item(items, id);
  if (!item) return std::nullopt;
  return *item;
}

// The index of the first item of each id, for commands that look many ids up in one list (reordering): one pass
// over the list instead of one per id.
template <class Item>
std::map<Uuid, std::size_t> first_index_by_id(const std::vector<Item>& items) {
  std::map<Uuid, std::size_t> index;
  for (std::size_t i = 0; i < items.size(); ++i) index.try_emplace(items[i].id, i);
  return index;
}

}  // namespace quorix
