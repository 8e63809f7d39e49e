// Saving and loading the vault file: every save derives a fresh key, seals the whole vault and replaces the file
// in one rename; every load reads and opens the whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "crypto/kdf.hpp"
#include "crypto/vault_file.hpp"
#include "model/app_error.hpp"

namespace quorix::crypto {

// `vault.tmp` beside `vault.bin`: the vault path with its extension replaced.
std::filesystem::path vault_temp_path(const std::filesystem::path& vault_path);

// Seals `json` at `costs` and replaces the file at `path` through `vault.tmp`.
Result<void> save_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> json,
                             std::span<const std::uint8_t> password, const KdfParams& costs);

// Reads the file at `path` and opens it with `password`.
Result<OpenedVaultFile> load_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> password);

}  // namespace quorix::crypto
