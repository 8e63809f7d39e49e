/*
 * Adds an item's value to the trash; the caller removes the item from its list.
 */
#include "model/trash.hpp"

#include <utility>

namespace quorix {

void move_to_trash(Vault& vault, TrashItemType type, json::Value item) {
  vault.trash.push_back(TrashItem{Uuid::generate_v4(), type, std::move(item), UtcTime::now()});
}

}  // namespace quorix
