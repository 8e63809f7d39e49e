/*
 * Encodes attachment metadata as compact JSON through its field table.
 */
#include "model/attachment_meta.hpp"

namespace quorix {

std::string encode_attachment_meta_compact(const AttachmentMeta& attachment) {
  return json::encode_compact(attachment);
}

}  // namespace quorix
