// The folder commands and the icon list that folders, entries and cards choose from.
#pragma once

#include <string>
#include <vector>

#include "commands/entries/entry_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/request_fields.hpp"
#include "model/folder.hpp"

namespace quorix::commands {

// The answer of list_folders: every folder, by position.
struct FolderListResponse {
  std::vector<Folder> folders;

  static auto schema() {
    return json::record<FolderListResponse>("FolderListResponse", required("folders", &FolderListResponse::folders));
  }
};

Result<FolderListResponse> cmd_list_folders(CommandContext& context);
Result<Uuid> cmd_add_folder(CommandContext& context, AddFolderRequest request);
Result<void> cmd_update_folder(CommandContext& context, UpdateFolderRequest request);
Result<void> cmd_delete_folder(CommandContext& context, DeleteFolderRequest request);
Result<void> cmd_reorder_folders(CommandContext& context, ReorderFoldersRequest request);
Result<std::vector<std::string>> cmd_list_available_icons(CommandContext& context);

}  // namespace quorix::commands
