#include "crypto/vault_store.hpp"

#include "crypto/atomic_file.hpp"

namespace quorix::crypto {

std::filesystem::path vault_temp_path(const std::filesystem::path& vault_path) {
  std::filesystem::path temp = vault_path;
  temp.replace_extension("tmp");
  return temp;
}

Result<void> save_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> json,
                             std::span<const std::uint8_t> password, const KdfParams& costs) {
  auto file = seal_vault_file(json, password, costs);
  if (!file) return fail(std::move(file.error()));
  return replace_file_atomically(path, vault_temp_path(path), *file);
}

Result<OpenedVaultFile> load_vault_json(const std::filesystem::path& path, std::span<const std::uint8_t> password) {
  auto file = read_whole_file(path);
  if (!file) return fail(std::move(file.error()));
  return open_vault_file(*file, password);
}

}  // namespace quorix::crypto
