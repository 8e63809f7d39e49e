// The record codec: a record is a plain struct plus ONE field table, and that table drives everything else:
// decoding from JSON text in one pass (object form and array form), decoding from a generic value, the compact
// and indented encodings, and the generic-value form.
//
// ---- Declaring a record -------------------------------------------------------------------------------------
//
//   struct CustomField {
//     std::string name;
//     std::string value;
//     bool hidden = false;
//
//     static auto schema() {
//       return json::record<CustomField>("CustomField",                      // "struct CustomField" in messages
//                                        json::required("name", &CustomField::name),
//                                        json::required("value", &CustomField::value),
//                                        json::required("hidden", &CustomField::hidden));
//     }
//   };
//
// The fields are listed in declared order: the order of the array form and of every encoding. Each is one of:
//   json::required(key, &R::m)           the key must occur; null is a type error.
//   json::optional(key, &R::m)           m is std::optional<X>: an absent key or null is nothing. In the array
//                                        form its element must still be there (null when nothing).
//   json::with_default(key, &R::m, v)    an absent key gives v, and so does an element left off the end of the
//                                        array form. null is a type error unless m is a std::optional (then
//                                        nothing), e.g. with_default("icon", &Entry::icon, std::nullopt).
// and may be refined with
//   .omitted_when_absent()               (std::optional only) not written at all when it holds nothing, instead of
//                                        being written as null.
//   .with_codec<C>()                     read, written and converted by the value codec C instead of the one of
//                                        the member's type (see value_codecs.hpp for what a codec offers).
//
// Member types with a built-in codec: std::string, bool, std::uint8_t, std::uint32_t, std::uint64_t,
// std::int32_t, std::int64_t, json::Index ("usize"), Uuid, UtcTime, json::Value (any JSON, kept as read),
// std::optional<X>, std::vector<X> (a byte list is std::vector<std::uint8_t>), any record declared as above, and
// any enumeration that declares its variant_names() (see value_codecs.hpp).
//
// ---- Using it -----------------------------------------------------------------------------------------------
//
//   json::decode<T>(text)          -> std::expected<T, json::DecodeError>  one whole document; message ends with
//                                                                          " at line L column C"
//   json::decode_value<T>(value)   -> std::expected<T, json::DecodeError>  from a generic value; no position
//   json::encode_compact(v)        -> std::string                          no whitespace at all
//   json::encode_pretty(v)         -> std::string                          two blanks per level
//   json::append_compact(out, v)   appends to an existing buffer
//   json::to_value(v)              -> json::Value                           keys in ascending byte order
// T may be a record, a list of records, or any other type with a codec. Encoding cannot fail.
//
// The rules they follow: keys are matched byte for byte; a key the record does not declare is skipped with its
// value (which must still be well-formed JSON); a declared key met twice is "duplicate field `k`"; after the
// object, the first required field missing in declared order is "missing field `k`". An array form that ends
// early settles the remaining fields in order and fails at the first one without a default with
// "invalid length <its position from 0>, expected struct R with N elements"; one that goes on after the last
// field fails with "trailing characters" (or "trailing comma"), or from a generic value with
// "invalid length <count>, expected fewer elements in array". A value of the wrong kind is
// "invalid type: <what was found>, expected <kind>", an integer out of range "invalid value: integer `n`,
// expected u8".
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/app_error.hpp"
#include "json/decode_messages.hpp"
#include "json/json_reader.hpp"
#include "json/json_value.hpp"
#include "json/json_value_reader.hpp"
#include "json/json_writer.hpp"
#include "model/value_codecs.hpp"

namespace quorix::json {

enum class Presence : std::uint8_t { Required, Optional, Defaulted };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// One row of a record's field table.
template <class Record, class Member, class Codec = ValueCodec<Member>>
struct Field {
  using RecordType = Record;
  using MemberType = Member;
  using CodecType = Codec;

  std::string_view key;
  Member Record::*member;
  Presence presence = Presence::Required;
  Member default_value{};
  bool omit_when_absent = false;

  Field omitted_when_absent() const
    requires IsOptional<Member>::value
  {
    Field copy = *this;
    copy.omit_when_absent = true;
    return copy;
  }

  template <class OtherCodec>
  Field<Record, Member, OtherCodec> with_codec() const {
    return {key, member, presence, default_value, omit_when_absent};
  }
};

template <class Record, class Member>
Field<Record, Member> required(std::string_view key, Member Record::*member) {
  return {key, member, Presence::Required, Member{}, false};
}

template <class Record, class Member>
Field<Record, std::optional<Member>> optional(std::string_view key, std::optional<Member> Record::*member) {
  return {key, member, Presence::Optional, std::nullopt, false};
}

template <class Record, class Member>
Field<Record, Member> with_default(std::string_view key, Member Record::*member, std::type_identity_t<Member> value) {
  return {key, member, Presence::Defaulted, std::move(value), false};
}

// A record's name and field table, as returned by its static schema() function.
template <class Record, class... Fields>
struct Schema {
  static constexpr std::size_t kSize = sizeof...(Fields);
  std::string_view name;
  std::tuple<Fields...> fields;
  std::array<std::string_view, sizeof...(Fields)> keys;
};

template <class Record, class... Fields>
Schema<Record, Fields...> record(std::string_view name, Fields... fields) {
  static_assert(sizeof...(Fields) > 0, "a record has at least one field");
  static_assert((std::is_same_v<typename Fields::RecordType, Record> && ...), "every field must belong to the record");
  return {name, std::tuple<Fields...>(fields...), {fields.key...}};
}

template <class T>
concept Record = requires { T::schema(); };

// The table of T, built once.
template <Record T>
const auto& schema_of() {
  static const auto schema = T::schema();
  return schema;
}

namespace detail {

template <class R, class F, class T>
bool read_field(R& reader, const F& field, T& out) {
  return F::CodecType::read(reader, out.*field.member);
}

// Gives a field that did not occur its value, or fails when it has none. `length_error` tells how: true in the
// array form ("invalid length"), false in the object form ("missing field").
template <class R, class F, class T>
bool settle_absent(R& reader, const F& field, T& out, std::size_t position, std::string_view record_name,
                   std::size_t field_count, bool length_error) {
  switch (field.presence) {
    case Presence::Defaulted: out.*field.member = field.default_value; return true;
    case Presence::Optional:
      if (!length_error) {
        out.*field.member = typename F::MemberType{};
        return true;
      }
      break;
    case Presence::Required:
      if (!length_error) return reader.fail(missing_field(field.key));
      break;
  }
  return reader.fail(invalid_length(position, element_count_text(record_name, field_count)));
}

template <class R, class S, class T, std::size_t... I>
bool read_field_at(R& reader, const S& schema, std::size_t index, T& out, std::index_sequence<I...>) {
  bool ok = false;
  (void)((index == I ? (ok = read_field(reader, std::get<I>(schema.fields), out), true) : false) || ...);
  return ok;
}

// The position of `key` among the record's keys, or keys.size(). Members mostly come in declared order, so the
// search starts after the field matched last.
template <std::size_t N>
std::size_t match_key(const std::array<std::string_view, N>& keys, std::string_view key, std::size_t hint) {
  for (std::size_t k = 0; k < N; ++k) {
    const std::size_t i = (hint + k) % N;
    if (keys[i] == key) return i;
  }
  return N;
}

template <class R, class S, class T>
bool read_object(R& reader, const S& schema, T& out) {
  constexpr std::size_t kSize = S::kSize;
  if (!reader.begin_object()) return false;
  std::array<bool, kSize> seen{};
  std::size_t hint = 0;
  for (bool first = true;; first = false) {
    std::string_view key;
    const Step step = reader.next_key(first, key);
    if (step == Step::Error) return false;
    if (step == Step::End) break;
    const std::size_t index = match_key(schema.keys, key, hint);
    if (index == kSize) {
      if (!reader.skip_value()) return false;
      continue;
    }
    if (seen[index]) return reader.fail_duplicate_field(schema.keys[index]);
    seen[index] = true;
    hint = index + 1;
    if (!read_field_at(reader, schema, index, out, std::make_index_sequence<kSize>{})) return false;
  }
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ((seen[I] || settle_absent(reader, std::get<I>(schema.fields), out, I, schema.name, kSize, false)) && ...);
  }(std::make_index_sequence<kSize>{});
}

template <class R, class S, class T>
bool read_array(R& reader, const S& schema, T& out) {
  constexpr std::size_t kSize = S::kSize;
  if (!reader.begin_array()) return false;
  bool ended = false;
  auto one = [&](const auto& field, std::size_t position) {
    if (!ended) {
      const Step step = reader.next_element(position == 0);
      if (step == Step::Error) return false;
      ended = step == Step::End;
    }
    if (ended) return settle_absent(reader, field, out, position, schema.name, kSize, true);
    return read_field(reader, field, out);
  };
  const bool ok = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (one(std::get<I>(schema.fields), I) && ...);
  }(std::make_index_sequence<kSize>{});
  if (!ok) return false;
  return ended || reader.end_record_array();
}

template <class F, class T>
bool is_omitted(const F& field, const T& value) {
  if constexpr (IsOptional<typename F::MemberType>::value) {
    return field.omit_when_absent && !(value.*field.member).has_value();
  } else {
    return false;
  }
}

}  // namespace detail

template <Record T>
struct ValueCodec<T> {
  template <class R>
  static bool read(R& reader, T& out) {
    const auto& schema = schema_of<T>();
    Kind kind;
    if (!reader.peek(kind)) return false;
    if (kind == Kind::Object) return detail::read_object(reader, schema, out);
    if (kind == Kind::Array) return detail::read_array(reader, schema, out);
    return reader.fail_invalid_type(type_name_text(schema.name));
  }

  static void write(Writer& writer, const T& value) {
    writer.begin_object();
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            if (detail::is_omitted(f, value)) return;
            writer.key(f.key);
            std::decay_t<decltype(f)>::CodecType::write(writer, value.*f.member);
          };
          (one(field), ...);
        },
        schema_of<T>().fields);
    writer.end_object();
  }

  static Value to_value(const T& value) {
    Object object;
    std::apply(
        [&](const auto&... field) {
          auto one = [&](const auto& f) {
            if (detail::is_omitted(f, value)) return;
            object.insert_or_assign(std::string(f.key),
                                    std::decay_t<decltype(f)>::CodecType::to_value(value.*f.member));
          };
          (one(field), ...);
        },
        schema_of<T>().fields);
    return Value(std::move(object));
  }
};

// ---- Entry points -------------------------------------------------------------------------------------------

template <class T>
std::expected<T, DecodeError> decode(std::string_view text) {
  Reader reader(text);
  T out{};
  if (!ValueCodec<T>::read(reader, out) || !reader.finish()) return std::unexpected(reader.error());
  return out;
}

template <class T>
std::expected<T, DecodeError> decode_value(const Value& value) {
  ValueReader reader(value);
  T out{};
  if (!ValueCodec<T>::read(reader, out)) return std::unexpected(reader.error());
  return out;
}

template <class T>
void append_compact(std::string& out, const T& value) {
  Writer writer(out, Style::Compact);
  ValueCodec<T>::write(writer, value);
}

template <class T>
std::string encode_compact(const T& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

template <class T>
std::string encode_pretty(const T& value) {
  std::string out;
  Writer writer(out, Style::Indented);
  ValueCodec<T>::write(writer, value);
  return out;
}

template <class T>
Value to_value(const T& value) {
  return ValueCodec<T>::to_value(value);
}

// A decoding failure as the core's error: the message becomes the detail of a Serialization error.
inline AppError to_app_error(DecodeError error) { return AppError::serialization(std::move(error.message)); }

}  // namespace quorix::json
