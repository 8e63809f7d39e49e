// The list form of the vault's entries, as list_entries answers it: every entry in vault order, each written
// with its password as null.
#pragma once

#include <string>
#include <vector>

#include "commands/frame/request_fields.hpp"
#include "model/entry.hpp"

namespace quorix::commands {

// The answer of list_entries: every entry in vault order, each without its password.
struct EntryListResponse {
  std::vector<Entry> entries;

  static auto schema() {
    return json::record<EntryListResponse>("EntryListResponse", required("entries", &EntryListResponse::entries));
  }
};

// The compact JSON text of EntryListResponse for `entries`, written from the entries themselves: no copy of an
// entry is made, and no password is ever written.
std::string encode_entry_list(const std::vector<Entry>& entries);

}  // namespace quorix::commands
