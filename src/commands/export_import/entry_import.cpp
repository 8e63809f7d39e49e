#include "commands/export_import/entry_import.hpp"

#include <functional>
#include <string_view>
#include <unordered_set>

#include "json/json_reader.hpp"
#include "text/utf8_text.hpp"

namespace quorix::commands {
namespace {

struct UuidHash {
  std::size_t operator()(const Uuid& id) const noexcept {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
  }
};

const json::Array* entries_array(const json::Value& document) {
  const json::Value* entries = document.if_object() ? document.find("entries") : nullptr;
  return entries ? entries->if_array() : nullptr;
}

}  // namespace

Result<json::Value> parse_import_document(std::string_view data) {
  auto document = json::parse(data);
  if (!document) return fail(json::to_app_error(std::move(document.error())));
  if (entries_array(*document) == nullptr) {
    return fail(AppError::serialization("Invalid format: expected entries array"));
  }
  return std::move(*document);
}

std::uint64_t append_imported_entries(Vault& vault, const json::Value& document) {
  const json::Array* elements = entries_array(document);
  if (elements == nullptr) return 0;
  std::unordered_set<Uuid, UuidHash> folders;
  for (const Folder& folder : vault.folders) folders.insert(folder.id);

  std::uint64_t appended = 0;
  for (const json::Value& element : *elements) {
    auto decoded = entry_from_value(element);
    if (!decoded) continue;
    Entry entry = std::move(*decoded);
    entry.id = Uuid::generate_v4();
    if (entry.folder_id && !folders.contains(*entry.folder_id)) entry.folder_id.reset();
    entry.created_at = UtcTime::now();
    entry.updated_at = UtcTime::now();
    if (entry.title.size() > kImportedTitleMaxChars) {  // fewer bytes cannot hold more characters
      entry.title.resize(utf8_prefix(entry.title, kImportedTitleMaxChars).size());
    }
    vault.entries.push_back(std::move(entry));
    ++appended;
  }
  return appended;
}

}  // namespace quorix::commands
