/*
 * Thin wrappers over the json codec; encode_vault_compact goes through append_vault_compact, so
 * both share its sizing.
 */
#include "model/vault.hpp"

#include "model/vault_text_size.hpp"

namespace quorix {

std::expected<Vault, json::DecodeError> decode_vault(std::string_view text) { return json::decode<Vault>(text); }

std::string encode_vault_compact(const Vault& vault) {
  std::string out;
  append_vault_compact(out, vault);
  return out;
}

void append_vault_compact(std::string& out, const Vault& vault) {
  // reserve takes a total, so text already in `out` is counted too.
  out.reserve(out.size() + expected_json_size(vault, json::Style::Compact));
  json::append_compact(out, vault);
}

std::string encode_vault_pretty(const Vault& vault) { return json::encode_pretty(vault); }

}  // namespace quorix
