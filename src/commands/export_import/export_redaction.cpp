#include "commands/export_import/export_redaction.hpp"

#include <optional>
#include <string_view>

#include "commands/frame/record_writing.hpp"

namespace quorix::commands {
namespace {

// In an entry's array form the fields come in declared order, and `password` is the fifth.
constexpr std::size_t kPasswordPositionInArrayForm = 4;

// An entry held as a generic value (a history snapshot or trashed data), in either of its forms, written with its
// password as null.
void write_value_without_password(json::Writer& writer, const json::Value& entry) {
  if (const json::Object* object = entry.if_object()) {
    writer.begin_object();
    for (const auto& [key, member] : *object) {
      writer.key(key);
      if (key == "password") {
        writer.null();
      } else {
        writer.value(member);
      }
    }
    writer.end_object();
  } else if (const json::Array* array = entry.if_array(); array && array->size() > kPasswordPositionInArrayForm) {
    writer.begin_array();
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (i == kPasswordPositionInArrayForm) {
        writer.null();
      } else {
        writer.value((*array)[i]);
      }
    }
    writer.end_array();
  } else {
    writer.value(entry);
  }
}

void write_redacted_entry(json::Writer& writer, const Entry& entry) {
  write_record_with(writer, entry, written_as_null(&Entry::password));
}

void write_redacted_history(json::Writer& writer, const EntryHistory& record) {
  write_record_with(writer, record, written_by(&EntryHistory::snapshot, write_value_without_password));
}

void write_redacted_trash(json::Writer& writer, const TrashItem& item) {
  if (item.item_type != TrashItemType::Entry) return json::ValueCodec<TrashItem>::write(writer, item);
  write_record_with(writer, item, written_by(&TrashItem::data, write_value_without_password));
}

template <class Item, class WriteOne>
auto each_written_by(WriteOne write_one) {
  return [write_one](json::Writer& writer, const std::vector<Item>& items) {
    writer.begin_array();
    for (const Item& item : items) write_one(writer, item);
    writer.end_array();
  };
}

// ---- Room for the text ----------------------------------------------------------------------------------------
// Enough for the usual vault at once: the texts each item holds, plus its keys, identifiers, times and
// indentation. A vault that needs more (many escapes, deep values) only makes the buffer grow as usual.

constexpr std::size_t kIndentedItemFixedPart = 600;  // an entry's 15 keys, identifiers and times, indented

std::size_t text_size(const std::optional<std::string>& text) { return text ? text->size() : 0; }

// A generic value indented at `depth`.
std::size_t value_size(const json::Value& value, std::size_t depth) {
  const std::size_t line = 2 * depth + 4;
  if (const std::string* text = value.if_string()) return text->size() + 2;
  if (const json::Array* array = value.if_array()) {
    std::size_t size = 2 + line;
    for (const json::Value& element : *array) size += line + value_size(element, depth + 1);
    return size;
  }
  if (const json::Object* object = value.if_object()) {
    std::size_t size = 2 + line;
    for (const auto& [key, member] : *object) size += line + key.size() + 4 + value_size(member, depth + 1);
    return size;
  }
  return 24;  // a number, a boolean or null
}

std::size_t expected_size(const Vault& vault) {
  std::size_t size = 4096 + (vault.settings.view_password_hash ? vault.settings.view_password_hash->size() : 0);
  for (const Entry& e : vault.entries) {
    size += kIndentedItemFixedPart + e.title.size() + text_size(e.username) + text_size(e.password) +
            text_size(e.url) + text_size(e.notes) + text_size(e.icon);
    for (const std::string& tag : e.tags) size += tag.size() + 12;
    for (const CustomField& f : e.custom_fields) size += f.name.size() + f.value.size() + 80;
  }
  size += kIndentedItemFixedPart * (vault.text_files.size() + vault.totp_entries.size() +
                                    vault.backup_code_entries.size() + vault.cards.size() + vault.folders.size() +
                                    vault.attachments.size() + vault.history.size() + vault.trash.size());
  for (const TextFile& note : vault.text_files) size += note.title.size() + note.content.size();
  for (const EntryHistory& record : vault.history) size += value_size(record.snapshot, 3);
  for (const TrashItem& item : vault.trash) size += value_size(item.data, 3);
  return size;
}

}  // namespace

std::string export_text(const Vault& vault, bool redact_passwords, std::size_t spare_per_thousand) {
  const std::size_t expected = expected_size(vault);
  std::string out;
  out.reserve(expected + expected / 1000 * spare_per_thousand);
  json::Writer writer(out, json::Style::Indented);
  if (!redact_passwords) {
    json::ValueCodec<Vault>::write(writer, vault);
    return out;
  }
  write_record_with(writer, vault,
                    written_by(&Vault::entries, each_written_by<Entry>(write_redacted_entry)),
                    written_by(&Vault::history, each_written_by<EntryHistory>(write_redacted_history)),
                    written_by(&Vault::trash, each_written_by<TrashItem>(write_redacted_trash)));
  return out;
}

}  // namespace quorix::commands
