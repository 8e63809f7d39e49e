// Importing login entries from JSON text: every element of the top-level array `entries` that decodes as an
// entry is appended to the vault as a new entry; everything else in the text is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/entry.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// Titles longer than this many characters are cut on import.
inline constexpr std::size_t kImportedTitleMaxChars = 256;

// Reads the import text before the vault is touched: the reader's error, or "Invalid format: expected entries
// array" when the top level is not an object with an array `entries` (a repeated key counts by its last value).
// Otherwise every element of that array that decodes as an entry, in order; elements that do not decode are
// skipped without a word. The text is read in one pass, entry by entry, without a tree of the whole document.
Result<std::vector<Entry>> read_import_entries(std::string_view data);

// Appends the entries, each with a new id, the import time as its creation and change time, a folder only when
// the vault has it, and its title cut to 256 characters. Returns how many were appended.
std::uint64_t append_imported_entries(Vault& vault, std::vector<Entry> entries);

}  // namespace quorix::commands
