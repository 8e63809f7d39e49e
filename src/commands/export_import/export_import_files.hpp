// The two file commands of the export dialog: write a text where the user chose to save it, and read a text file
// the user picked to import. Neither touches the vault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/app_error.hpp"

namespace quorix::commands {

// Files above this size are refused before they are read: an import file is a text the page shows in a dialog.
inline constexpr std::uint64_t kImportFileMaxBytes = 64ull * 1024 * 1024;

// Puts exactly `contents` at `path`, which must be a new file or an existing regular file: anything else there (a
// link, a folder, a FIFO, a device) is refused without being opened, so the command never blocks. The text is
// written to a new unnamed file (owner read/write only) in the same folder, flushed, and only then given the
// target's name, replacing an existing file whole in one rename: a write cut short leaves no file under any name.
// It removes what exports cut short left in that folder under a temporary name (see remove_abandoned_temp_files). A target in the data folder
// (or below it) is refused: an export must never replace the vault or its attachments. That is the folder the
// data folder's name leads to now, and any data folder this process holds for a session, wherever it is now and
// however the path names it. Missing parent folders are not created.
Result<void> write_export_text(const std::string& path, std::string_view contents);

// Reads a regular file of at most 64 MiB whose bytes are valid UTF-8; the text comes back unchanged.
Result<std::string> read_import_text(const std::string& path);

}  // namespace quorix::commands
