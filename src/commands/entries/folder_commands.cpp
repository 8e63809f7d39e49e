#include "commands/entries/folder_commands.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "commands/entries/folder_rules.hpp"
#include "commands/entries/item_position.hpp"
#include "commands/frame/item_append.hpp"
#include "model/icons.hpp"
#include "model/item_lookup.hpp"
#include "model/trash.hpp"

namespace quorix::commands {
namespace {

// Whether a folder other than `except` already has `name` (compared without ASCII case).
bool name_taken(const std::vector<Folder>& folders, std::string_view name, const std::optional<Uuid>& except) {
  return std::ranges::any_of(folders, [&](const Folder& folder) {
    return folder.id != except && same_folder_name(folder.name, name);
  });
}

Result<void> check_name_free(const std::vector<Folder>& folders, std::string_view name,
                             const std::optional<Uuid>& except) {
  if (name_taken(folders, name, except)) {
    return fail(AppError::serialization("A folder with this name already exists"));
  }
  return {};
}

// Items of a deleted folder stay, unfiled; they are not changed otherwise, so their updated_at stays.
template <class Item>
void detach_from_folder(std::vector<Item>& items, const Uuid& folder_id) {
  for (Item& item : items) {
    if (item.folder_id == folder_id) item.folder_id.reset();
  }
}

}  // namespace

Result<FolderListResponse> cmd_list_folders(CommandContext& context) {
  return context.read_vault([](const store::Session& session) -> Result<FolderListResponse> {
    FolderListResponse response{session.vault.folders};
    // Equal positions keep their stored order.
    std::ranges::stable_sort(response.folders, std::less<>{}, &Folder::position);
    return response;
  });
}

Result<Uuid> cmd_add_folder(CommandContext& context, AddFolderRequest request) {
  auto name = checked_folder_name(request.name);
  if (!name) return fail(name.error());

  return append_item(context, &Vault::folders, [&](Vault& vault) -> Result<Uuid> {
    if (auto free = check_name_free(vault.folders, *name, std::nullopt); !free) return fail(free.error());
    NextPosition position;
    for (const Folder& existing : vault.folders) position.see(existing.position);
    const UtcTime now = UtcTime::now();
    Folder& folder = vault.folders.emplace_back();
    folder.id = Uuid::generate_v4();
    folder.name = std::move(*name);
    folder.icon = sanitize_icon(request.icon);
    folder.created_at = now;
    folder.updated_at = now;
    folder.position = position.value();
    return folder.id;
  });
}

Result<void> cmd_update_folder(CommandContext& context, UpdateFolderRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    Vault& vault = session.vault;
    // The name is checked before the folder is looked up, so a bad name is reported even for an unknown id.
    std::optional<std::string> name;
    if (request.name) {
      auto checked = checked_folder_name(*request.name);
      if (!checked) return fail(checked.error());
      if (auto free = check_name_free(vault.folders, *checked, request.id); !free) return fail(free.error());
      name = std::move(*checked);
    }
    Folder* folder = find_item(vault.folders, request.id);
    if (!folder) return fail(AppError::not_found());

    if (name) folder->name = std::move(*name);
    // A given icon that is not one of the set clears it.
    if (request.icon) folder->icon = sanitize_icon(request.icon);
    folder->updated_at = UtcTime::now();
    return {};
  });
}

Result<void> cmd_delete_folder(CommandContext& context, DeleteFolderRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    Vault& vault = session.vault;
    // An unknown id is no error; the vault is saved all the same.
    if (!has_item(vault.folders, request.id)) return {};
    // The others keep their positions; gaps are harmless since only the order counts.
    delete_into_trash(vault, vault.folders, request.id, TrashItemType::Folder, folder_to_value);
    detach_from_folder(vault.entries, request.id);
    detach_from_folder(vault.text_files, request.id);
    detach_from_folder(vault.cards, request.id);
    return {};
  });
}

Result<void> cmd_reorder_folders(CommandContext& context, ReorderFoldersRequest request) {
  return context.change_vault([&](store::Session& session) -> Result<void> {
    std::vector<Folder>& folders = session.vault.folders;
    const auto index = first_index_by_id(folders);
    for (std::size_t i = 0; i < request.ordered_ids.size(); ++i) {
      // A listed folder takes its index as position; an unknown id still uses up its index.
      if (const auto found = index.find(request.ordered_ids[i]); found != index.end()) {
        folders[found->second].position = wrapped_position(0, i);
      }
    }
    // The file keeps folders in display order, ties broken by name, so the order does not depend on history.
    std::ranges::stable_sort(folders, [](const Folder& a, const Folder& b) {
      return folder_order_less(a.position, a.name, b.position, b.name);
    });
    return {};
  });
}

Result<std::vector<std::string>> cmd_list_available_icons(CommandContext&) {
  return std::vector<std::string>(kIconNames.begin(), kIconNames.end());
}

}  // namespace quorix::commands
