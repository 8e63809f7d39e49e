// The texts of decoding failures. Both readers (from text and from a generic value) build their messages here so
// that the two give the same words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorix::json {

// One failed decoding: the complete message (read from text, it ends with " at line L column C").
struct DecodeError {
  std::string message;
  friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

// How a value found in the input is named in type and value errors.
std::string describe_integer(std::uint64_t n);
std::string describe_integer(std::int64_t n);
std::string describe_float(double d);
std::string describe_string(std::string_view text);
std::string describe_bool(bool b);

std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string invalid_length(std::uint64_t count, std::string_view expected);
std::string unknown_variant(std::string_view found, std::span<const std::string_view> variants);

// "struct Entry" and "struct Entry with 15 elements" ("element" for a one-field record).
std::string type_name_text(std::string_view record);
std::string element_count_text(std::string_view record, std::size_t fields);

// What a reader of generic values says when an array form holds more elements than the record has fields.
inline constexpr std::string_view kFewerElements = "fewer elements in array";

}  // namespace quorix::json
