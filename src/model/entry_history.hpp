// Earlier states of entries: one record per update, holding the entry as it was.
#pragma once

#include "model/record_codec.hpp"

namespace quorix {

struct EntryHistory {
  Uuid id;
  Uuid entry_id;
  json::Value snapshot;  // the entry's generic value; any JSON is accepted and written back unchanged
  UtcTime created_at;

  static auto schema() {
    return json::record<EntryHistory>("EntryHistory",
                                      json::required("id", &EntryHistory::id),
                                      json::required("entry_id", &EntryHistory::entry_id),
                                      json::required("snapshot", &EntryHistory::snapshot),
                                      json::required("created_at", &EntryHistory::created_at));
  }
  friend bool operator==(const EntryHistory&, const EntryHistory&) = default;
};

}  // namespace quorix
