/*
 * Produces the export text by streaming the vault through one JSON writer into a single string.
 * Without redaction the vault's ordinary codec does all the work. With it, the entry, history and
 * trash lists get their own writers, while the vault's other fields still go through the record
 * writer. Typed entries lose the password by field pointer; snapshots and trashed data are generic
 * values, so there it is found by key or by position.
 */
#include "commands/export_import/export_redaction.hpp"

#include <optional>
#include <string_view>

#include "commands/frame/record_writing.hpp"
#include "model/vault_text_size.hpp"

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
      // Each member with this key becomes null, at the top level only; nested values are written
      // as they are.
      if (key == "password") {
        writer.null();
      } else {
        writer.value(member);
      }
    }
    // An array with four elements or fewer has no password position and falls through to the last
    // branch, written whole.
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

// Only trashed entries carry an entry in `data`; other item types keep theirs untouched.
void write_redacted_trash(json::Writer& writer, const TrashItem& item) {
  if (item.item_type != TrashItemType::Entry) return json::ValueCodec<TrashItem>::write(writer, item);
  write_record_with(writer, item, written_by(&TrashItem::data, write_value_without_password));
}

// Adapts a one-item writer to a whole list field; an empty list still gives an empty array.
template <class Item, class WriteOne>
auto each_written_by(WriteOne write_one) {
  return [write_one](json::Writer& writer, const std::vector<Item>& items) {
    writer.begin_array();
    for (const Item& item : items) write_one(writer, item);
    writer.end_array();
  };
}

}  // namespace

std::string export_text(const Vault& vault, bool redact_passwords, std::size_t spare_per_thousand) {
  const std::size_t expected = expected_json_size(vault, json::Style::Indented);
  std::string out;
  // Division comes first, so spare is counted per full thousand: 250,400 expected bytes at 20 per
  // thousand reserve 5,000 more, and under 1,000 bytes none.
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
