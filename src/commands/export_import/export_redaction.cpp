#include "commands/export_import/export_redaction.hpp"

#include <cstddef>

namespace quorix::commands {
namespace {

// In an entry's array form the fields come in declared order, and `password` is the fifth.
constexpr std::size_t kPasswordPositionInArrayForm = 4;

// An entry held as a generic value (a history snapshot or trashed data), in either of its forms.
void blank_password(json::Value& entry) {
  if (json::Object* object = entry.if_object()) {
    if (auto it = object->find("password"); it != object->end()) it->second = nullptr;
  } else if (json::Array* array = entry.if_array(); array && array->size() > kPasswordPositionInArrayForm) {
    (*array)[kPasswordPositionInArrayForm] = nullptr;
  }
}

}  // namespace

Vault vault_for_export(const Vault& vault, bool redact_passwords) {
  Vault copy = vault;
  if (!redact_passwords) return copy;
  for (Entry& entry : copy.entries) entry.password.reset();
  for (EntryHistory& record : copy.history) blank_password(record.snapshot);
  for (TrashItem& item : copy.trash) {
    if (item.item_type == TrashItemType::Entry) blank_password(item.data);
  }
  return copy;
}

}  // namespace quorix::commands
