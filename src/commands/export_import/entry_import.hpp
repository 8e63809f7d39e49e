// Importing login entries from JSON text: every element of the top-level array `entries` that decodes as an
// entry is appended to the vault as a new entry; everything else in the text is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/json_value.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// Titles longer than this many characters are cut on import.
inline constexpr std::size_t kImportedTitleMaxChars = 256;

// Parses the import text and checks its shape, before the vault is touched: the reader's error, or
// "Invalid format: expected entries array" when the top level is not an object with an array `entries`.
Result<json::Value> parse_import_document(std::string_view data);

// Appends every element of the document's `entries` that decodes as an entry, with a new id, the import time as
// its creation and change time, a folder only when the vault has it, and its title cut to 256 characters.
// Elements that do not decode are skipped without a word. Returns how many were appended.
std::uint64_t append_imported_entries(Vault& vault, const json::Value& document);

}  // namespace quorix::commands
