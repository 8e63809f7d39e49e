#include "model/vault.hpp"

#include "model/vault_text_size.hpp"

namespace quorix {

std::expected<Vault, json::DecodeError> decode_vault(std::string_view text) { return json::decode<Vault>(text); }

// The text every save writes: taken at its size ahead, as a large vault's would otherwise be copied over and over.
std::string encode_vault_compact(const Vault& vault) {
  std::string out;
  out.reserve(expected_json_size(vault, json::Style::Compact));
  json::append_compact(out, vault);
  return out;
}

std::string encode_vault_pretty(const Vault& vault) { return json::encode_pretty(vault); }

}  // namespace quorix
