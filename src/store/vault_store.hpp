// Saving and loading the vault file: every save derives a fresh key, seals the whole vault and replaces the file
// in one rename; every load reads and opens the whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "crypto/kdf.hpp"
#include "store/session.hpp"
#include "store/vault_file.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::store {

struct LoadedVault {
  Vault vault;
  std::uint8_t kdf_level = 0;  // the preset nearest to the file's costs; later saves use it
};

// Writes `vault` as compact JSON sealed under `password` at the preset of `kdf_level`, through a temporary file of
// its own (replace_file_atomically) and one rename. On any failure the file at `path` is as it was and the
// temporary file is gone.
Result<void> save_vault(const std::filesystem::path& path, const Vault& vault, std::span<const std::uint8_t> password,
                        std::uint8_t kdf_level);
// The same for `vault.bin` in the open `folder`.
Result<void> save_vault(const FolderHandle& folder, const Vault& vault, std::span<const std::uint8_t> password,
                        std::uint8_t kdf_level);

// Reads, opens and decodes the vault file; JSON that does not decode is `Serialization` with the reader's text.
// Only a regular file is read (never through a link, a FIFO or a device; the open cannot block), and none longer
// than kVaultFileMaxSize.
Result<LoadedVault> load_vault(const std::filesystem::path& path, std::span<const std::uint8_t> password);
// The same for `vault.bin` in the open `folder`.
Result<LoadedVault> load_vault(const FolderHandle& folder, std::span<const std::uint8_t> password);

// The session's data folder, open for one piece of work: the one its claim locked (see
// DataFolderClaim::open_folder), or, in a session built without a claim, the one the data folder's name leads to.
Result<FolderHandle> session_data_folder(const DataFolderClaim& claim);
// The `attachments` folder in the session's data folder, created when missing.
Result<FolderHandle> session_attachments_folder(const DataFolderClaim& claim);

// The one save of the open vault that every changing command makes, with the session lock held: the session's
// vault under its password at its level, to `vault.bin` in the session's data folder. The session itself is not changed, so after a failed
// save it stays ahead of the file until the next successful one.
Result<void> persist_vault(const Session& session);

// Removes what interrupted saves left beside the vault file: their temporary files, and the `vault.tmp` of
// earlier versions (links and special files at those names are removed, not followed; folders stay). Call it
// only while no save to this folder can be under way (see DataFolderClaim::took_lock).
void remove_interrupted_saves(const FolderHandle& folder) noexcept;

// Seals `json` at `costs` and replaces the file at `path` through a temporary file.
Result<void> save_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> json,
                             std::span<const std::uint8_t> password, const crypto::KdfParams& costs);

// Reads the file at `path` and opens it with `password`.
Result<OpenedVaultFile> load_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> password);

}  // namespace quorix::store
