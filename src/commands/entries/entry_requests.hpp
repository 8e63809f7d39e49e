// The requests of the entry and folder commands, with the ordered-identifier form their reorders share. Decoding
// checks form only: trimming, bounds and what a field that is not given means belong to the command that receives
// the record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

struct AddEntryRequest {
  std::string title;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> url;
  std::optional<std::string> notes;
  std::optional<Uuid> folder_id;
  std::optional<std::string> icon;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<AddEntryRequest>(
        "AddEntryRequest",
        required("title", &AddEntryRequest::title),
        optional("username", &AddEntryRequest::username),
        optional("password", &AddEntryRequest::password),
        optional("url", &AddEntryRequest::url),
        optional("notes", &AddEntryRequest::notes),
        optional("folder_id", &AddEntryRequest::folder_id),
        optional("icon", &AddEntryRequest::icon),
        optional("favorite", &AddEntryRequest::favorite));
  }
};

// No folder_id: an entry's folder is chosen when it is added and not moved through an update.
struct UpdateEntryRequest {
  Uuid id;
  std::optional<std::string> title;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> url;
  std::optional<std::string> notes;
  std::optional<std::string> icon;
  std::optional<bool> favorite;

  static auto schema() {
    return json::record<UpdateEntryRequest>(
        "UpdateEntryRequest",
        required("id", &UpdateEntryRequest::id),
        optional("title", &UpdateEntryRequest::title),
        optional("username", &UpdateEntryRequest::username),
        optional("password", &UpdateEntryRequest::password),
        optional("url", &UpdateEntryRequest::url),
        optional("notes", &UpdateEntryRequest::notes),
        optional("icon", &UpdateEntryRequest::icon),
        optional("favorite", &UpdateEntryRequest::favorite));
  }
};

struct AddFolderRequest {
  std::string name;
  std::optional<std::string> icon;

  static auto schema() {
    return json::record<AddFolderRequest>(
        "AddFolderRequest",
        required("name", &AddFolderRequest::name),
        optional("icon", &AddFolderRequest::icon));
  }
};

struct UpdateFolderRequest {
  Uuid id;
  std::optional<std::string> name;
  std::optional<std::string> icon;

  static auto schema() {
    return json::record<UpdateFolderRequest>(
        "UpdateFolderRequest",
        required("id", &UpdateFolderRequest::id),
        optional("name", &UpdateFolderRequest::name),
        optional("icon", &UpdateFolderRequest::icon));
  }
};

// The ordered-identifier form of the two reorder commands; duplicates and unknown identifiers are kept.
template <RecordName Name>
struct OrderedIdsRequest {
  std::vector<Uuid> ordered_ids;

  static auto schema() {
    return json::record<OrderedIdsRequest>(Name.view(), required("ordered_ids", &OrderedIdsRequest::ordered_ids));
  }
};

using DeleteEntryRequest = IdRequest<"DeleteEntryRequest">;
using DeleteFolderRequest = IdRequest<"DeleteFolderRequest">;
using ReorderEntriesRequest = OrderedIdsRequest<"ReorderEntriesRequest">;
using ReorderFoldersRequest = OrderedIdsRequest<"ReorderFoldersRequest">;

}  // namespace quorix::commands
