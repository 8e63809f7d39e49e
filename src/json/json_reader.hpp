// The JSON text reader (RFC 8259): a pull reader that the record codec drives value by value, so records are
// built straight from the text in one pass. It also builds generic values and skips values it only validates.
//
// Particulars: whitespace is exactly blank, tab, LF and CR; strings must be valid UTF-8; at most 127 arrays and
// objects may be open at once. Every read function returns false on failure; the first failure is kept with the
// byte offset it happened at, and error() gives it as "<message> at line L column C" (line from 1; the column is
// the number of bytes between the last LF before the offset and the offset).
//
// The generic-value reader (json_value_reader.hpp) offers the same functions, so the value codecs
// (value_codecs.hpp) are written once as templates over either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "json/decode_messages.hpp"
#include "json/json_value.hpp"

namespace quorix::json {

// A number as read: a whole number that fits u64 (not negative) or i64 (negative), or else a double.
struct Number {
  enum class Form : std::uint8_t { U64, I64, F64 };
  Form form = Form::U64;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;
};

// What the walk through an array or object found next.
enum class Step : std::uint8_t { Item, End, Error };

class Reader {
 public:
  static constexpr bool kFromText = true;

  explicit Reader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // The kind of the next value, without reading it (whitespace before it is skipped).
  bool peek(Kind& kind);

  // Each reads the next value, which peek() said is of the matching kind.
  bool read_null();
  bool read_bool(bool& out);
  bool read_number(Number& out);
  bool read_string(std::string& out);
  // The string's text stays valid until the next read.
  bool read_string_view(std::string_view& out);
  // Any value, built as a generic value (a repeated key keeps its later value).
  bool read_value(Value& out);
  // Any value, only checked to be well-formed.
  bool skip_value();
  // The same, giving the value's text as it stands in the document (without the whitespace around it).
  bool skip_value(std::string_view& text);

  // Arrays: begin_array(), then next_element(first) before each element until it answers End.
  bool begin_array();
  Step next_element(bool first);
  // After the last field of a record read in its array form: the array must end here.
  bool end_record_array();

  // Objects: begin_object(), then next_key(first, key) before each member's value until it answers End.
  // The key stays valid until the next read.
  bool begin_object();
  Step next_key(bool first, std::string_view& key);

  // An enumeration's unit variant in its object form: {"Name": null}.
  bool begin_variant_object(std::string_view& name);
  bool end_variant_object();

  // After the document's value only whitespace may follow.
  bool finish();

  // Failures at the current position (just past what was read last). Each returns false.
  bool fail(std::string message);
  // A failure at the next value, before it is read (just past its first byte).
  bool fail_at_next(std::string message);
  // Describes the next value (reading it when it is a scalar) as found instead of `expected`.
  bool fail_invalid_type(std::string_view expected);
  // For a key of a record met a second time: reported at the key, before its value is read.
  bool fail_duplicate_field(std::string_view key);

  bool failed() const { return failed_; }
  DecodeError error() const;

  // A place in the text to read from again: a read that fails as one thing can be undone and the same text read
  // another way, without scanning it twice when the first read succeeds. Marks are taken while nothing has failed.
  struct Mark {
    const char* at;
    int depth;
    const char* last_key_end;
  };
  Mark mark() const { return {p_, depth_, last_key_end_}; }
  // Back to `place`, forgetting any failure met since.
  void rewind(const Mark& place);

 private:
  bool fail_at(const char* past, std::string message);
  void skip_whitespace();
  bool scan_literal(std::string_view word);
  bool scan_number(Number* out);
  bool scan_string(std::string* out);
  // At a string's opening quotation mark: the bytes up to its closing one (0 when the text ends first), which its
  // decoded text never exceeds.
  std::size_t written_string_length() const;
  bool scan_escape(std::string* out);
  bool scan_hex4(unsigned& out);
  bool scan_utf8_sequence();
  bool open_container();
  bool read_variant_name(std::string_view& name);

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  const char* last_key_end_ = nullptr;
  std::string scratch_;
  bool failed_ = false;
  std::string message_;
  std::size_t offset_ = 0;
};

// Parses a whole document into a generic value.
std::expected<Value, DecodeError> parse(std::string_view text);

}  // namespace quorix::json
