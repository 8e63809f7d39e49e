/*
 * Joins cost lookup, JSON coding, sealing and file access into whole-vault saves and loads. A save
 * goes from the vault to JSON text, to sealed bytes, to an atomic replacement of the file; a load
 * takes the reverse path. The JSON-level functions deal with password and file, and the
 * vault-level ones add the coding around them. An error at any step ends the work and is handed to
 * the caller.
 */
#include "crypto/vault_store.hpp"

#include "crypto/atomic_file.hpp"
#include "crypto/storage_location.hpp"

namespace quorix::crypto {

std::filesystem::path vault_temp_path(const std::filesystem::path& vault_path) {
  std::filesystem::path temp = vault_path;
  temp.replace_extension("tmp");
  return temp;
}

Result<void> save_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> json,
                             std::span<const std::uint8_t> password, const KdfParams& costs) {
  // Sealing finishes in memory before the disk is touched, so a failure here leaves the existing
  // file as it was.
  auto file = seal_vault_file(json, password, costs);
  if (!file) return fail(std::move(file.error()));
  return replace_file_atomically(path, vault_temp_path(path), *file);
}

Result<OpenedVaultFile> load_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> password) {
  auto file = read_whole_file(path);
  if (!file) return fail(std::move(file.error()));
  return open_vault_file(*file, password);
}

Result<void> save_vault(const std::filesystem::path& path, const Vault& vault, std::span<const std::uint8_t> password,
                        std::uint8_t kdf_level) {
  // Resolved before encoding, so a refused level fails before any plaintext JSON exists.
  auto costs = kdf_preset(kdf_level);
  if (!costs) return fail(std::move(costs.error()));
  std::string json = encode_vault_compact(vault);
  // The result is held rather than returned at once, so the wipe below runs after a failed save
  // too.
  auto saved = save_vault_json(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                               password, *costs);
  wipe(json);  // the vault's secrets in the clear
  return saved;
}

Result<LoadedVault> load_vault(const std::filesystem::path& path, std::span<const std::uint8_t> password) {
  auto opened = load_vault_json(path, password);
  if (!opened) return fail(std::move(opened.error()));
  const auto json = opened->json();
  auto vault = decode_vault(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
  if (!vault) return fail(map_json_error(std::move(vault.error())));
  return LoadedVault{std::move(*vault), opened->kdf_level};
}

Result<void> persist_vault(const Session& session) {
  auto path = resolve_vault_path();
  if (!path) return fail(std::move(path.error()));
  return save_vault(*path, session.vault, session.master_password.span(), session.kdf_level);
}

}  // namespace quorix::crypto
