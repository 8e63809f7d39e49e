// Where the vault lives: one data folder per user holding `vault.bin` and the `attachments` folder. Nothing is
// cached; every call reads the environment again.
//
// Data folder: `$APPDATA/<app id>` when APPDATA is set (to anything, even empty), else `$XDG_DATA_HOME/<app id>`
// (when it is an absolute path), else `$HOME/.local/share/<app id>`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "model/app_error.hpp"
#include "json/decode_messages.hpp"

namespace quorix::store {

class FolderHandle;

inline constexpr const char* kVaultFileName = "vault.bin";
inline constexpr const char* kAttachmentsDirName = "attachments";
// The length of the vault header: anything shorter cannot be a vault file.
inline constexpr std::uintmax_t kVaultFileMinSize = 60;

// The data folder, created (mode 0700, with every missing parent) on every call.
Result<std::filesystem::path> resolve_data_dir();
// Where the data folder is, without creating it (it may not exist).
Result<std::filesystem::path> locate_data_dir();
// The data folder joined with `vault.bin`; the file itself need not exist.
Result<std::filesystem::path> resolve_vault_path();
// The folder `attachments` beside the vault file, created when missing.
Result<std::filesystem::path> resolve_attachments_dir();

// Whether a complete vault file could be there: its metadata reads and it is at least 60 bytes long.
bool vault_file_present(const std::filesystem::path& path) noexcept;
// The same for `vault.bin` in the open `folder` (a link there is followed, as the path form does).
bool vault_file_present(const FolderHandle& folder) noexcept;

// `Serialization` with the system's text for the error, e.g. "Permission denied (os error 13)".
AppError map_io_error(const std::error_code& error);
// The same for an `errno` value.
AppError os_error(int code);

// `Serialization` with the JSON reader's complete message (it ends with the line and column).
AppError map_json_error(json::DecodeError error);

// Creates `dir` and its missing parents; `dir` itself gets mode 0700. An existing folder is success.
Result<void> create_private_dir(const std::filesystem::path& dir);

}  // namespace quorix::store
