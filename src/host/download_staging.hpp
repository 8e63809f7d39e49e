// The folder the webview writes a download into before it is placed (download_placement): a staged download is
// a decrypted attachment, so the folder is the program's own and nothing stays in it. It is private to the
// user (0700), each staged file is made 0600, and the folder is emptied when the program starts (what a
// crash or a kill left) and on every way out (what a quit in the middle of a download left). Plain C++ (no
// toolkit), so it is tested with the core.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::host {

// Creates the folder (and its parents) when missing, and makes it 0700 (one made by hand, or by an earlier
// version, may be open to others). Answers why when it cannot.
std::expected<void, std::string> prepare_staging_folder(const std::filesystem::path& folder);

// The webview creates a staged file itself, with the mode every new file of the program gets (0644 under the
// usual umask): it is made 0600 as soon as it exists, and the folder around it keeps others out meanwhile. A
// link in its place is left as it is.
void make_staged_file_private(const std::filesystem::path& file);

// Removes every entry in the folder but folders: files and links (a link is removed, never followed). A folder
// that is itself a link is not the one the program made and is left alone; a missing folder is empty.
void empty_staging_folder(const std::filesystem::path& folder);

}  // namespace quorix::host
