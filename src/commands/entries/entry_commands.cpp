#include "commands/entries/entry_commands.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/attachment_store/attachment_save_steps.hpp"
#include "commands/entries/entry_list_answer.hpp"
#include "commands/entries/entry_rules.hpp"
#include "commands/entries/item_position.hpp"
#include "commands/frame/item_append.hpp"
#include "commands/frame/item_name_rules.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "model/icons.hpp"
#include "model/item_lookup.hpp"
#include "model/trash.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {
namespace {

// The history keeps the most recent snapshots of all entries together.
constexpr std::size_t kHistoryLimit = 20;

// Keeps `entry` as it is now in the history, dropping the oldest record when the list goes over its bound. Only
// one record goes per snapshot, so a longer list read from a file keeps its length.
void record_snapshot(Vault& vault, const Entry& entry) {
  vault.history.push_back(EntryHistory{Uuid::generate_v4(), entry.id, entry_to_value(entry), UtcTime::now()});
  if (vault.history.size() > kHistoryLimit) vault.history.erase(vault.history.begin());
}

// The ids of the attachments of `entry_id`, in list order, after removing their records.
std::vector<Uuid> take_entry_attachments(Vault& vault, const Uuid& entry_id) {
  std::vector<Uuid> ids;
  for (const AttachmentMeta& attachment : vault.attachments) {
    if (attachment.entry_id == entry_id) ids.push_back(attachment.id);
  }
  std::erase_if(vault.attachments, [&](const AttachmentMeta& a) { return a.entry_id == entry_id; });
  return ids;
}

Result<void> check_password(const std::optional<std::string>& password) {
  if (password) return check_entry_password(*password);
  return {};
}

}  // namespace

Result<EncodedAnswer> cmd_list_entries(CommandContext& context) {
  trace::trace_command("list_entries", "list entries");
  return context.read_vault([](const store::Session& session) -> Result<EncodedAnswer> {
    // The list never carries passwords; get_entry does, for one entry at a time.
    return EncodedAnswer{encode_entry_list(session.vault.entries)};
  });
}

Result<std::optional<Entry>> cmd_get_entry(CommandContext& context, Uuid id) {
  return context.read_vault([&](const store::Session& session) -> Result<std::optional<Entry>> {
    return item_copy(session.vault.entries, id);
  });
}

Result<Uuid> cmd_add_entry(CommandContext& context, AddEntryRequest request) {
  auto title = checked_entry_title(request.title);
  if (!title) return fail(title.error());
  if (auto fits = check_password(request.password); !fits) return fail(fits.error());
  trace::trace_command("add_entry", "add entry");

  return append_item(context, &Vault::entries, [&](Vault& vault) -> Result<Uuid> {
    NextPosition position;
    for (const Entry& existing : vault.entries) position.see(existing.position);
    const UtcTime now = UtcTime::now();
    Entry& entry = vault.entries.emplace_back();
    entry.id = Uuid::generate_v4();
    // A folder that is gone (deleted meanwhile) leaves the entry unfiled rather than failing the add.
    if (request.folder_id && has_item(vault.folders, *request.folder_id)) entry.folder_id = request.folder_id;
    entry.title = std::move(*title);
    entry.username = std::move(request.username);
    entry.password = std::move(request.password);
    entry.url = std::move(request.url);
    entry.notes = std::move(request.notes);
    entry.icon = sanitize_icon(request.icon);
    entry.favorite = request.favorite.value_or(false);
    entry.created_at = now;
    entry.updated_at = now;
    entry.position = position.value();
    return entry.id;
  });
}

Result<void> cmd_update_entry(CommandContext& context, UpdateEntryRequest request) {
  trace::trace_command("update_entry", "id", request.id.to_string(), "update entry");
  return context.change_vault([&](store::Session& session) -> Result<void> {
    Vault& vault = session.vault;
    Entry* entry = find_item(vault.entries, request.id);
    if (!entry) return fail(AppError::not_found());

    // Every check before any change: a refused update leaves nothing behind, not even a snapshot.
    std::optional<std::string> title;
    if (request.title) {
      auto checked = checked_entry_title(*request.title);
      if (!checked) return fail(checked.error());
      title = std::move(*checked);
    }
    if (auto fits = check_password(request.password); !fits) return fail(fits.error());

    record_snapshot(vault, *entry);
    if (title) entry->title = std::move(*title);
    if (request.username) entry->username = std::move(request.username);
    if (request.password) entry->password = std::move(request.password);
    if (request.url) entry->url = std::move(request.url);
    if (request.notes) entry->notes = std::move(request.notes);
    // A given icon that is not one of the set clears it: that is how the page removes an icon.
    if (request.icon) entry->icon = sanitize_icon(request.icon);
    if (request.favorite) entry->favorite = *request.favorite;
    entry->updated_at = UtcTime::now();
    return {};
  });
}

Result<void> cmd_delete_entry(CommandContext& context, DeleteEntryRequest request) {
  trace::trace_command("delete_entry", "id", request.id.to_string(), "delete entry");
  return context.change_vault([&](store::Session& session, VaultRollback<Vault>& rollback) -> Result<void> {
    Vault& vault = session.vault;
    // An unknown id is no error; the vault is saved all the same.
    if (!has_item(vault.entries, request.id)) return {};
    delete_into_trash(vault, vault.entries, request.id, TrashItemType::Entry, entry_to_value);
    std::vector<std::string> attachment_ids;
    for (const Uuid& id : take_entry_attachments(vault, request.id)) attachment_ids.push_back(id.to_string());
    if (attachment_ids.empty()) return {};
    auto data_folder = store::session_data_folder(session.data_folder);
    if (!data_folder) return fail(std::move(data_folder.error()));
    // Files go only once the saved vault no longer names them: after a failed save the entry and its attachments
    // are still there, and so must their files be.
    return set_aside_attachment_files(*data_folder, attachment_ids, rollback);
  });
}

Result<void> cmd_reorder_entries(CommandContext& context, ReorderEntriesRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    std::vector<Entry>& entries = session.vault.entries;
    // The listed entries take consecutive positions from the smallest position among them, so reordering part of
    // the list keeps that part where it was relative to the rest.
    const auto index = first_index_by_id(entries);
    std::vector<std::optional<std::size_t>> listed;
    listed.reserve(request.ordered_ids.size());
    std::optional<std::int32_t> base;
    for (const Uuid& id : request.ordered_ids) {
      const auto found = index.find(id);
      if (found == index.end()) {
        listed.emplace_back();  // an unknown id still takes up its place in the order
        continue;
      }
      listed.emplace_back(found->second);
      const std::int32_t position = entries[found->second].position;
      if (!base || position < *base) base = position;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
      if (listed[i]) entries[*listed[i]].position = wrapped_position(base.value_or(0), i);
    }
    return {};
  });
}

Result<void> cmd_touch_entry_used(CommandContext& context, Uuid id) {
  // Not change_vault: an unknown id answers without saving.
  auto guard = context.lock_session();
  if (!guard) return fail(guard.error());
  auto session = guard->require();
  if (!session) return fail(session.error());
  store::Session& open = **session;

  Entry* entry = find_item(open.vault.entries, id);
  if (!entry) return {};
  VaultRollback<Vault> rollback(open.vault);
  // Using an entry is not changing it: no snapshot, and updated_at stays.
  entry->last_used_at = UtcTime::now();
  return rollback.commit([&] { return store::persist_vault(open); });
}

}  // namespace quorix::commands
