// Text notes.
#pragma once

#include <optional>
#include <string>

#include "model/record_codec.hpp"

namespace quorix {

// A default-constructed note has an all-zero id and both times at 1970-01-01T00:00:00Z, so code
// that makes one must set them itself.
struct TextFile {
  Uuid id;
  std::optional<Uuid> folder_id;
  std::string title;
  std::string content;
  std::optional<std::string> format;  // the note commands store "plain" or "markdown"; loading takes any text
  bool favorite = false;
  UtcTime created_at;
  UtcTime updated_at;

  // Pairs each JSON key with the member it belongs to. The keys are separate literals, so renaming
  // a member leaves its key as it is, while changing a literal changes the key.
  static auto schema() {
    return json::record<TextFile>("TextFile",
                                  json::required("id", &TextFile::id),
                                  json::optional("folder_id", &TextFile::folder_id),
                                  json::required("title", &TextFile::title),
                                  json::required("content", &TextFile::content),
                                  json::with_default("format", &TextFile::format, std::nullopt),
                                  json::with_default("favorite", &TextFile::favorite, false),
                                  json::required("created_at", &TextFile::created_at),
                                  json::required("updated_at", &TextFile::updated_at));
  }
  // Compares all eight members, so notes that differ only in updated_at are unequal.
  friend bool operator==(const TextFile&, const TextFile&) = default;
};

json::Value text_file_to_value(const TextFile& note);
std::string encode_text_file_compact(const TextFile& note);

}  // namespace quorix
