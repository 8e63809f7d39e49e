// The requests of the text-note commands (the delete uses the shared single-identifier form).
#pragma once

#include <optional>
#include <string>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

// Only the title must be given. An add fills in the rest: empty content, no folder, not a
// favorite, plain format.
struct AddTextFileRequest {
  std::string title;
  std::optional<std::string> content;
  // An id that matches no folder of the vault is dropped and does not fail the add.
  std::optional<Uuid> folder_id;
  std::optional<bool> favorite;
  std::optional<std::string> format;

  static auto schema() {
    return json::record<AddTextFileRequest>(
        "AddTextFileRequest",
        required("title", &AddTextFileRequest::title),
        optional("content", &AddTextFileRequest::content),
        optional("folder_id", &AddTextFileRequest::folder_id),
        optional("favorite", &AddTextFileRequest::favorite),
        optional("format", &AddTextFileRequest::format));
  }
};

// No folder_id: a note stays in the folder it was written in.
struct UpdateTextFileRequest {
  Uuid id;
  // Absent means the note keeps its title. One that is given must pass the entry-title rule, so a
  // blank title is an error and not a way to clear it.
  std::optional<std::string> title;
  // Absence and an empty string differ here: the first keeps the stored text, the second empties
  // it.
  std::optional<std::string> content;
  std::optional<bool> favorite;
  std::optional<std::string> format;

  static auto schema() {
    return json::record<UpdateTextFileRequest>(
        "UpdateTextFileRequest",
        required("id", &UpdateTextFileRequest::id),
        optional("title", &UpdateTextFileRequest::title),
        optional("content", &UpdateTextFileRequest::content),
        optional("favorite", &UpdateTextFileRequest::favorite),
        optional("format", &UpdateTextFileRequest::format));
  }
};

using DeleteTextFileRequest = IdRequest<"DeleteTextFileRequest">;

}  // namespace quorix::commands
