/*
 * Builds the wording of decoding failures as plain strings, without a position in the input. The
 * describe functions turn a found value into a phrase, which invalid_type and invalid_value then
 * set beside what was expected. The remaining functions word problems with fields, lengths and
 * variants. Nothing here keeps state, so calls may come in any order.
 */
#include "json/decode_messages.hpp"

#include <charconv>
#include <cstring>

#include "json/json_writer.hpp"

namespace quorix::json {

std::string describe_integer(std::uint64_t n) {
  return "integer `" + std::to_string(n) + "`";
}

std::string describe_integer(std::int64_t n) {
  return "integer `" + std::to_string(n) + "`";
}

std::string describe_float(double d) {
  // The shortest text that reads back as the same number; a whole number gets ".0" so it still reads as one
  // with a fraction (twelve is 12.0).
  char buf[32];
  // Without a format argument to_chars writes the shortest form, which fits 32 bytes for a double.
  // It adds no terminating zero, so the string is cut at result.ptr.
  auto result = std::to_chars(buf, buf + sizeof buf, d);
  std::string text(buf, result.ptr);
  // The letter e keeps forms such as 1e+30 unchanged, and n does the same for inf and nan.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return "floating point `" + text + "`";
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  append_escaped(out, text);
  out += '"';
  return out;
}

std::string describe_bool(bool b) {
  return b ? "boolean `true`" : "boolean `false`";
}

namespace {

// "<what>: <found>, expected <expected>", the form both mismatch messages share.
std::string found_but_expected(std::string_view what, std::string_view found, std::string_view expected) {
  std::string out{what};
  out += ": ";
  out += found;
  out += ", expected ";
  out += expected;
  return out;
}

}  // namespace

std::string invalid_type(std::string_view found, std::string_view expected) {
  return found_but_expected("invalid type", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return found_but_expected("invalid value", found, expected);
}

std::string missing_field(std::string_view key) {
  std::string out = "missing field `";
  out += key;
  out += '`';
  return out;
}

std::string duplicate_field(std::string_view key) {
  std::string out = "duplicate field `";
  out += key;
  out += '`';
  return out;
}

std::string invalid_length(std::uint64_t count, std::string_view expected) {
  std::string out = "invalid length " + std::to_string(count) + ", expected ";
  out += expected;
  return out;
}

std::string unknown_variant(std::string_view found, std::span<const std::string_view> variants) {
  std::string out = "unknown variant `";
  out += found;
  out += "`, expected ";
  // The wording follows the count: two names give "`a` or `b`", three give "one of `a`, `b`, `c`".
  // An empty list has its own words, so the sentence never ends after "expected".
  if (variants.empty()) {
    out += "no variant";
  } else if (variants.size() == 1) {
    out += '`';
    out += variants[0];
    out += '`';
  } else if (variants.size() == 2) {
    out += '`';
    out += variants[0];
    out += "` or `";
    out += variants[1];
    out += '`';
  } else {
    out += "one of ";
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (i > 0) out += ", ";
      out += '`';
      out += variants[i];
      out += '`';
    }
  }
  return out;
}

std::string type_name_text(std::string_view record) {
  std::string out = "struct ";
  out += record;
  return out;
}

std::string element_count_text(std::string_view record, std::size_t fields) {
  std::string out = type_name_text(record);
  // Just the count 1 takes the singular; 0 reads "0 elements".
  out += " with " + std::to_string(fields) + (fields == 1 ? " element" : " elements");
  return out;
}

}  // namespace quorix::json
