// The requests of the text-note and attachment commands (the note delete uses the shared single-identifier form).
#pragma once

#include <optional>
#include <string>

#include "commands/request_fields.hpp"

namespace quorix::commands {

struct AddTextFileRequest {
  std::string title;
  std::optional<std::string> content;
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
  std::optional<std::string> title;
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

// `path` is what the host's open dialog gave the page; the command checks that it names a readable file.
struct AddAttachmentRequest {
  Uuid entry_id;
  std::string path;

  static auto schema() {
    return json::record<AddAttachmentRequest>(
        "AddAttachmentRequest",
        required("entry_id", &AddAttachmentRequest::entry_id),
        required("path", &AddAttachmentRequest::path));
  }
};

struct ListAttachmentsRequest {
  Uuid entry_id;

  static auto schema() {
    return json::record<ListAttachmentsRequest>(
        "ListAttachmentsRequest",
        required("entry_id", &ListAttachmentsRequest::entry_id));
  }
};

}  // namespace quorix::commands
