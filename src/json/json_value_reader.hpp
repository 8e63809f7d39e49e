// Reads records from an already parsed generic value, with the same functions as the text reader
// (json_reader.hpp), so every value codec serves both. Differences that follow from the input: messages carry no
// position, object members come in ascending key order and never repeat, and an array form with more elements
// than its record has fields fails with "invalid length N, expected fewer elements in array".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "json/decode_messages.hpp"
#include "json/json_reader.hpp"
#include "json/json_value.hpp"

namespace quorix::json {

class ValueReader {
 public:
  static constexpr bool kFromText = false;

  explicit ValueReader(const Value& root) : current_(&root) {}

  bool peek(Kind& kind);
  bool read_null() { return true; }
  bool read_bool(bool& out);
  bool read_number(Number& out);
  bool read_string(std::string& out);
  bool read_string_view(std::string_view& out);
  bool read_value(Value& out);
  bool skip_value() { return true; }

  bool begin_array();
  Step next_element(bool first);
  bool end_record_array();

  bool begin_object();
  Step next_key(bool first, std::string_view& key);

  bool begin_variant_object(std::string_view& name);
  bool end_variant_object();

  bool finish() { return true; }

  bool fail(std::string message);
  bool fail_at_next(std::string message) { return fail(std::move(message)); }
  bool fail_invalid_type(std::string_view expected);
  bool fail_duplicate_field(std::string_view key) { return fail(duplicate_field(key)); }

  bool failed() const { return failed_; }
  DecodeError error() const { return DecodeError{message_}; }

 private:
  struct Frame {
    const Array* array = nullptr;
    std::size_t index = 0;
    const Object* object = nullptr;
    Object::const_iterator member;
  };

  const Value* current_;
  std::vector<Frame> frames_;
  bool failed_ = false;
  std::string message_;
};

}  // namespace quorix::json
