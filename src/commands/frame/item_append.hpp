// Adding one item to one of the vault's lists and saving, with an exact undo.
//
// A general rollback copies the whole vault before a change, which on a vault of thousands of entries is a
// noticeable part of an add's time. An add changes nothing but the one record it appends, and everything it checks
// is checked before that, so the only failure after the change is the save; taking the record off the end again
// restores the vault exactly.
#pragma once

#include <utility>
#include <vector>

#include "commands/frame/command_context.hpp"

namespace quorix::commands {

// Locks the session holder, requires the open vault and runs `append(Vault&)`, which either fails without changing
// anything or appends exactly one record to `vault.*list` and answers its id. Then saves; when the save fails the
// record is removed again and the save's error is the answer.
template <class Item, class Append>
Result<Uuid> append_item(CommandContext& context, std::vector<Item> Vault::*list, Append&& append) {
  auto guard = context.lock_session();
  if (!guard) return fail(guard.error());
  auto session = guard->require();
  if (!session) return fail(session.error());
  store::Session& open = **session;

  Result<Uuid> added = std::forward<Append>(append)(open.vault);
  if (!added) return added;
  if (auto saved = store::persist_vault(open); !saved) {
    (open.vault.*list).pop_back();
    return fail(saved.error());
  }
  return added;
}

}  // namespace quorix::commands
