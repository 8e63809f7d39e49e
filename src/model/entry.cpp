/*
 * Converts entries to generic values and compact text, and decodes them back from generic values.
 */
#include "model/entry.hpp"

namespace quorix {

json::Value entry_to_value(const Entry& entry) { return json::to_value(entry); }

std::string encode_entry_compact(const Entry& entry) { return json::encode_compact(entry); }

// A failure yields only the error, never a partly filled entry.
std::expected<Entry, json::DecodeError> entry_from_value(const json::Value& value) {
  return json::decode_value<Entry>(value);
}

}  // namespace quorix
