// The metadata of one encrypted attachment file (the file itself is named after `id`).
#pragma once

#include <cstdint>
#include <string>

#include "model/record_codec.hpp"

namespace quorix {

struct AttachmentMeta {
  Uuid id;
  Uuid entry_id;
  std::string filename;
  std::uint64_t size_bytes = 0;  // before encryption
  UtcTime created_at;

  static auto schema() {
    return json::record<AttachmentMeta>("AttachmentMeta",
                                        json::required("id", &AttachmentMeta::id),
                                        json::required("entry_id", &AttachmentMeta::entry_id),
                                        json::required("filename", &AttachmentMeta::filename),
                                        json::required("size_bytes", &AttachmentMeta::size_bytes),
                                        json::required("created_at", &AttachmentMeta::created_at));
  }
  friend bool operator==(const AttachmentMeta&, const AttachmentMeta&) = default;
};

}  // namespace quorix
