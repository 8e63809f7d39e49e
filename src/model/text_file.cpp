/*
 * Turns a note into a generic JSON value or into compact JSON text.
 */
#include "model/text_file.hpp"

namespace quorix {

json::Value text_file_to_value(const TextFile& note) { return json::to_value(note); }

std::string encode_text_file_compact(const TextFile& note) { return json::encode_compact(note); }

}  // namespace quorix
