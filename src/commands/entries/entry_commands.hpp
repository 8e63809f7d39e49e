// The login-entry commands: list, read, add, update (with history), delete (to the trash), reorder, mark used.
#pragma once

#include <optional>

#include "commands/entries/entry_list_answer.hpp"
#include "commands/entries/entry_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/encoded_answer.hpp"
#include "model/entry.hpp"

namespace quorix::commands {

Result<EncodedAnswer> cmd_list_entries(CommandContext& context);  // an EntryListResponse
Result<std::optional<Entry>> cmd_get_entry(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_entry(CommandContext& context, AddEntryRequest request);
Result<void> cmd_update_entry(CommandContext& context, UpdateEntryRequest request);
Result<void> cmd_delete_entry(CommandContext& context, DeleteEntryRequest request);
Result<void> cmd_reorder_entries(CommandContext& context, ReorderEntriesRequest request);
Result<void> cmd_touch_entry_used(CommandContext& context, Uuid id);

}  // namespace quorix::commands
