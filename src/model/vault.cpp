#include "model/vault.hpp"

namespace quorix {

std::expected<Vault, json::DecodeError> decode_vault(std::string_view text) { return json::decode<Vault>(text); }

std::string encode_vault_compact(const Vault& vault) { return json::encode_compact(vault); }

std::string encode_vault_pretty(const Vault& vault) { return json::encode_pretty(vault); }

}  // namespace quorix
