#include "commands/export_import/entry_import.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "json/json_reader.hpp"
#include "model/record_codec.hpp"
#include "text/utf8_text.hpp"

namespace quorix::commands {
namespace {

struct UuidHash {
  std::size_t operator()(const Uuid& id) const noexcept {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
  }
};

// An element of `entries` that the text reader did not take as an entry, known by now to be well-formed JSON.
// An entry is decided as a parsed generic value decides it: there a repeated key keeps its last value, where the
// text reader refuses the repeat.
std::optional<Entry> decode_refused_element(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return std::nullopt;
  auto entry = entry_from_value(*value);
  if (!entry) return std::nullopt;
  return std::move(*entry);
}

// Each element is decoded straight from the text, in the pass that checks it. Reading it as an entry from the
// text gives the entry the generic value gives whenever it succeeds, and it reads only well-formed JSON; an
// element it refuses is read again from its start, checked as any value (its syntax error is the document's), and
// only then built as a generic value, that element alone.
bool read_entry_elements(json::Reader& reader, std::vector<Entry>& entries) {
  if (!reader.begin_array()) return false;
  for (bool first = true;; first = false) {
    const json::Step step = reader.next_element(first);
    if (step == json::Step::Error) return false;
    if (step == json::Step::End) return true;
    const json::Reader::Mark start = reader.mark();
    Entry entry;
    if (json::ValueCodec<Entry>::read(reader, entry)) {
      entries.push_back(std::move(entry));
      continue;
    }
    reader.rewind(start);
    std::string_view element;
    if (!reader.skip_value(element)) return false;
    if (auto refused = decode_refused_element(element)) entries.push_back(std::move(*refused));
  }
}

// Walks the top-level object; whatever is not `entries` is only checked to be well-formed. Returns false on
// malformed text; `found` tells whether the last `entries` member is an array.
bool read_document(json::Reader& reader, std::vector<Entry>& entries, bool& found) {
  json::Kind kind;
  if (!reader.peek(kind)) return false;
  if (kind != json::Kind::Object) return reader.skip_value() && reader.finish();
  if (!reader.begin_object()) return false;
  for (bool first = true;; first = false) {
    std::string_view key;
    const json::Step step = reader.next_key(first, key);
    if (step == json::Step::Error) return false;
    if (step == json::Step::End) break;
    if (key != "entries") {
      if (!reader.skip_value()) return false;
      continue;
    }
    entries.clear();
    found = false;
    if (!reader.peek(kind)) return false;
    if (kind != json::Kind::Array) {
      if (!reader.skip_value()) return false;
      continue;
    }
    found = true;
    if (!read_entry_elements(reader, entries)) return false;
  }
  return reader.finish();
}

}  // namespace

Result<std::vector<Entry>> read_import_entries(std::string_view data) {
  json::Reader reader(data);
  std::vector<Entry> entries;
  bool found = false;
  if (!read_document(reader, entries, found)) return fail(json::to_app_error(reader.error()));
  if (!found) return fail(AppError::serialization("Invalid format: expected entries array"));
  return entries;
}

std::uint64_t append_imported_entries(Vault& vault, std::vector<Entry> entries) {
  std::unordered_set<Uuid, UuidHash> folders;
  for (const Folder& folder : vault.folders) folders.insert(folder.id);

  const std::vector<Uuid> ids = Uuid::generate_v4(entries.size());
  vault.entries.reserve(vault.entries.size() + entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = entries[i];
    entry.id = ids[i];
    if (entry.folder_id && !folders.contains(*entry.folder_id)) entry.folder_id.reset();
    entry.created_at = UtcTime::now();
    entry.updated_at = UtcTime::now();
    if (entry.title.size() > kImportedTitleMaxChars) {  // fewer bytes cannot hold more characters
      entry.title.resize(utf8_prefix(entry.title, kImportedTitleMaxChars).size());
    }
    vault.entries.push_back(std::move(entry));
  }
  return entries.size();
}

}  // namespace quorix::commands
