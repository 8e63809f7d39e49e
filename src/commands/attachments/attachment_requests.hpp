// The requests of the attachment commands (get and delete take the attachment's id alone).
#pragma once

#include <string>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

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
