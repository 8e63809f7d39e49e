/*
 * Estimates the length of a vault's JSON by adding text lengths to flat allowances, without
 * encoding anything. Entries are measured field by field, while history snapshots and trash data
 * have no fixed shape and are walked recursively by value_size. Escapes are not counted, so the
 * result is a reservation hint and not an upper bound.
 */
#include "model/vault_text_size.hpp"

#include <optional>
#include <string>

namespace quorix {
namespace {

// An entry's 15 keys, identifiers and times, and the quotation marks of its texts.
constexpr std::size_t kIndentedItemFixedPart = 600;
constexpr std::size_t kCompactItemFixedPart = 400;

std::size_t text_size(const std::optional<std::string>& text) { return text ? text->size() : 0; }

// A generic value at `depth`: what each member or element adds besides its own text is its line (indented) or
// its comma (compact).
std::size_t value_size(const json::Value& value, std::size_t depth, bool indented) {
  // At depth 3 this is 10 indented, 1 compact.
  const std::size_t line = indented ? 2 * depth + 4 : 1;
  if (const std::string* text = value.if_string()) return text->size() + 2;
  if (const json::Array* array = value.if_array()) {
    // Two brackets plus the closing bracket's line, counted even when empty.
    std::size_t size = 2 + line;
    for (const json::Value& element : *array) size += line + value_size(element, depth + 1, indented);
    return size;
  }
  if (const json::Object* object = value.if_object()) {
    std::size_t size = 2 + line;
    for (const auto& [key, member] : *object) {
      // The 4 covers the key's quotes, colon and a space: compact {"id":"ab"} counts 3 + 1 + 2 + 4
      // + 4 = 14 for 11 real characters.
      size += line + key.size() + 4 + value_size(member, depth + 1, indented);
    }
    return size;
  }
  return 24;  // a number, a boolean or null
}

}  // namespace

std::size_t expected_json_size(const Vault& vault, json::Style style) {
  const bool indented = style == json::Style::Indented;
  const std::size_t item_fixed_part = indented ? kIndentedItemFixedPart : kCompactItemFixedPart;
  std::size_t size = 4096 + (vault.settings.view_password_hash ? vault.settings.view_password_hash->size() : 0);
  for (const Entry& e : vault.entries) {
    size += item_fixed_part + e.title.size() + text_size(e.username) + text_size(e.password) + text_size(e.url) +
            text_size(e.notes) + text_size(e.icon);
    for (const std::string& tag : e.tags) size += tag.size() + 12;
    for (const CustomField& f : e.custom_fields) size += f.name.size() + f.value.size() + 80;
  }
  // Flat part only; notes, history and trash add their variable text below.
  size += item_fixed_part * (vault.text_files.size() + vault.totp_entries.size() + vault.backup_code_entries.size() +
                             vault.cards.size() + vault.folders.size() + vault.attachments.size() +
                             vault.history.size() + vault.trash.size());
  for (const TextFile& note : vault.text_files) size += note.title.size() + note.content.size();
  // Depth as value_size counts it: vault 0, list 1, record 2, snapshot 3.
  for (const EntryHistory& record : vault.history) size += value_size(record.snapshot, 3, indented);
  for (const TrashItem& item : vault.trash) size += value_size(item.data, 3, indented);
  return size;
}

}  // namespace quorix
