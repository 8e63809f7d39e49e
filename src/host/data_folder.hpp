// The program's data folder: $APPDATA/<identifier> when APPDATA is set, else $XDG_DATA_HOME/<identifier>, else
// $HOME/.local/share/<identifier>.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace quorix::host {

std::expected<std::filesystem::path, std::string> data_folder();

// Creates `dir` and its missing parents; the folders it creates are private to the user (0700).
std::expected<void, std::string> ensure_private_dir(const std::filesystem::path& dir);

}  // namespace quorix::host
