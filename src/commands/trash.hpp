// Deleted items are kept in the vault's trash as generic values, the whole item included.
#pragma once

#include "model/json_value.hpp"
#include "model/trash_item.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// Appends a trash record with a fresh id and the current time.
void move_to_trash(Vault& vault, TrashItemType type, json::Value item);

}  // namespace quorix::commands
