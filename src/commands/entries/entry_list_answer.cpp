#include "commands/entries/entry_list_answer.hpp"

#include <optional>
#include <string>

#include "commands/frame/record_writing.hpp"

namespace quorix::commands {
namespace {

// One entry by the entry's own field table, except that the password is null.
void write_listed_entry(json::Writer& writer, const Entry& entry) {
  write_record_with(writer, entry, written_as_null(&Entry::password));
}

// Room for the whole text at once, so that it is written without growing: the texts of an entry plus its keys,
// identifiers and times. An entry needing more (many escapes) only makes the buffer grow as usual.
std::size_t expected_size(const std::vector<Entry>& entries) {
  constexpr std::size_t kFixedPart = 400;
  const auto size_of = [](const std::optional<std::string>& text) { return text ? text->size() : 0; };
  std::size_t size = 16;
  for (const Entry& e : entries) {
    size += kFixedPart + e.title.size() + size_of(e.username) + size_of(e.url) + size_of(e.notes) + size_of(e.icon);
    for (const std::string& tag : e.tags) size += tag.size() + 3;
    for (const CustomField& f : e.custom_fields) size += f.name.size() + f.value.size() + 40;
  }
  return size;
}

}  // namespace

std::string encode_entry_list(const std::vector<Entry>& entries) {
  std::string out;
  out.reserve(expected_size(entries));
  json::Writer writer(out, json::Style::Compact);
  writer.begin_object();
  writer.key(json::schema_of<EntryListResponse>().keys[0]);
  writer.begin_array();
  for (const Entry& entry : entries) write_listed_entry(writer, entry);
  writer.end_array();
  writer.end_object();
  return out;
}

}  // namespace quorix::commands
