// The JSON writer: appends one document to a text buffer in one pass, compact (no whitespace at all) or indented
// (two blanks per level, one member or element per line, ": " after a key, empty containers as "[]" and "{}").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.hpp"

namespace quorix::json {

enum class Style : std::uint8_t { Compact, Indented };

class Writer {
 public:
  Writer(std::string& out, Style style) : out_(out), indented_(style == Style::Indented) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // Starts a member of the current object; the next value written is its value.
  void key(std::string_view name);

  void null();
  void boolean(bool b);
  void u64(std::uint64_t n);
  void i64(std::int64_t n);
  // Shortest text that reads back as the same double, with ".0" added to a whole number so that it reads back as
  // a double again; a value JSON cannot hold (infinity, NaN) is written as null.
  void f64(double d);
  void string(std::string_view text);
  // A generic value; object members come out in the order the value keeps them (ascending key bytes).
  void value(const Value& v);

  // For a value whose text the caller formats itself: writes what must precede a value here and hands out the
  // buffer to append the value's JSON text to.
  std::string& scalar();

 private:
  void before_value();
  void new_line(std::size_t depth);

  std::string& out_;
  bool indented_;
  bool after_key_ = false;
  // One flag per open container: true while it holds no member or element yet.
  std::vector<bool> empty_;
};

// How many bytes a JSON string writes for each byte: 2 for `"`, `\` and the five short escapes \b \t \n \f \r,
// 6 for every other byte below 0x20 (\u00XX), 0 for a byte written as it is.
inline constexpr std::array<std::uint8_t, 256> kEscapeLength = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 6;
  for (unsigned char c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'}) table[c] = 2;
  return table;
}();

// Writes the escape of `c`, a byte whose kEscapeLength is not 0, at `out` (kEscapeLength[c] bytes).
void write_escape(char* out, unsigned char c) noexcept;

// Appends `text` as the inside of a JSON string (without the quotation marks): each byte as kEscapeLength and
// write_escape say.
void append_escaped(std::string& out, std::string_view text);

// The two whole-document writers of a generic value.
std::string write_compact(const Value& v);
std::string write_indented(const Value& v);

}  // namespace quorix::json
