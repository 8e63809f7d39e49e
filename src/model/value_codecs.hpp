// How each kind of field value is read, written and turned into a generic value. record_codec.hpp builds records
// on these; see there for how to add a codec of your own.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/decode_messages.hpp"
#include "json/json_reader.hpp"
#include "json/json_value.hpp"
#include "json/json_writer.hpp"
#include "model/utc_time.hpp"
#include "model/uuid.hpp"

namespace quorix::json {

// A value codec C for a type T offers:
//   template <class R> static bool read(R& reader, T& out);  // R: Reader (text) or ValueReader (generic value)
//   static void write(Writer& writer, const T& value);
//   static Value to_value(const T& value);
// read() returns false after reporting the failure on the reader (reader.fail...), which keeps the first one.
template <class T>
struct ValueCodec;

// An unsigned integer whose type is named after the machine word ("usize") in messages; it is read and written
// like a u64.
struct Index {
  std::uint64_t value = 0;
  friend auto operator<=>(const Index&, const Index&) = default;
};

namespace detail {

// A JSON number without fraction or exponent within the range of Int; `name` is the type's text in messages.
template <class Int, class R>
bool read_integer(R& reader, Int& out, std::string_view name) {
  Kind kind;
  if (!reader.peek(kind)) return false;
  if (kind != Kind::Number) return reader.fail_invalid_type(name);
  Number n;
  if (!reader.read_number(n)) return false;
  switch (n.form) {
    case Number::Form::U64:
      if (n.u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        return reader.fail(invalid_value(describe_integer(n.u), name));
      }
      out = static_cast<Int>(n.u);
      return true;
    case Number::Form::I64:
      if (n.i < 0 && (std::is_unsigned_v<Int> || n.i < static_cast<std::int64_t>(std::numeric_limits<Int>::min()))) {
        return reader.fail(invalid_value(describe_integer(n.i), name));
      }
      out = static_cast<Int>(n.i);
      return true;
    case Number::Form::F64: return reader.fail(invalid_type(describe_float(n.d), name));
  }
  return false;
}

template <class Int>
Value integer_to_value(Int n) {
  if constexpr (std::is_unsigned_v<Int>) {
    return Value(static_cast<std::uint64_t>(n));
  } else {
    return Value(static_cast<std::int64_t>(n));  // held as u64 when not negative, as reading it back gives
  }
}

template <class Int>
void write_integer(Writer& writer, Int n) {
  if constexpr (std::is_unsigned_v<Int>) {
    writer.u64(n);
  } else {
    writer.i64(n);
  }
}

// The text of a string value, for kinds read from a string (UUID, time, variant names).
template <class R>
bool read_text(R& reader, std::string_view& out, std::string_view expected) {
  Kind kind;
  if (!reader.peek(kind)) return false;
  if (kind != Kind::String) return reader.fail_invalid_type(expected);
  return reader.read_string_view(out);
}

}  // namespace detail

template <>
struct ValueCodec<std::string> {
  template <class R>
  static bool read(R& reader, std::string& out) {
    Kind kind;
    if (!reader.peek(kind)) return false;
    if (kind != Kind::String) return reader.fail_invalid_type("a string");
    return reader.read_string(out);
  }
  static void write(Writer& writer, const std::string& v) { writer.string(v); }
  static Value to_value(const std::string& v) { return Value(v); }
};

template <>
struct ValueCodec<bool> {
  template <class R>
  static bool read(R& reader, bool& out) {
    Kind kind;
    if (!reader.peek(kind)) return false;
    if (kind != Kind::Bool) return reader.fail_invalid_type("a boolean");
    return reader.read_bool(out);
  }
  static void write(Writer& writer, bool v) { writer.boolean(v); }
  static Value to_value(bool v) { return Value(v); }
};

template <class Int, const char* Name>
struct IntegerCodec {
  template <class R>
  static bool read(R& reader, Int& out) {
    return detail::read_integer(reader, out, Name);
  }
  static void write(Writer& writer, Int v) { detail::write_integer(writer, v); }
  static Value to_value(Int v) { return detail::integer_to_value(v); }
};

inline constexpr char kU8Name[] = "u8";
inline constexpr char kU32Name[] = "u32";
inline constexpr char kU64Name[] = "u64";
inline constexpr char kI32Name[] = "i32";
inline constexpr char kI64Name[] = "i64";
inline constexpr char kUsizeName[] = "usize";

template <>
struct ValueCodec<std::uint8_t> : IntegerCodec<std::uint8_t, kU8Name> {};
template <>
struct ValueCodec<std::uint32_t> : IntegerCodec<std::uint32_t, kU32Name> {};
template <>
struct ValueCodec<std::uint64_t> : IntegerCodec<std::uint64_t, kU64Name> {};
template <>
struct ValueCodec<std::int32_t> : IntegerCodec<std::int32_t, kI32Name> {};
template <>
struct ValueCodec<std::int64_t> : IntegerCodec<std::int64_t, kI64Name> {};

template <>
struct ValueCodec<Index> {
  template <class R>
  static bool read(R& reader, Index& out) {
    return detail::read_integer(reader, out.value, kUsizeName);
  }
  static void write(Writer& writer, Index v) { writer.u64(v.value); }
  static Value to_value(Index v) { return Value(v.value); }
};

template <>
struct ValueCodec<Uuid> {
  template <class R>
  static bool read(R& reader, Uuid& out) {
    std::string_view text;
    if (!detail::read_text(reader, text, "a formatted UUID string")) return false;
    auto parsed = Uuid::parse(text);
    if (!parsed) return reader.fail("UUID parsing failed: " + parsed.error());
    out = *parsed;
    return true;
  }
  static void write(Writer& writer, const Uuid& v) {
    std::string& out = writer.scalar();
    out.push_back('"');
    v.append_to(out);
    out.push_back('"');
  }
  static Value to_value(const Uuid& v) { return Value(v.to_string()); }
};

template <>
struct ValueCodec<UtcTime> {
  template <class R>
  static bool read(R& reader, UtcTime& out) {
    std::string_view text;
    if (!detail::read_text(reader, text, "an RFC 3339 formatted date and time string")) return false;
    auto parsed = UtcTime::parse(text);
    if (!parsed) return reader.fail(std::move(parsed.error()));
    out = *parsed;
    return true;
  }
  static void write(Writer& writer, const UtcTime& v) {
    std::string& out = writer.scalar();
    out.push_back('"');
    v.append_to(out);
    out.push_back('"');
  }
  static Value to_value(const UtcTime& v) { return Value(v.to_string()); }
};

// Any JSON value, held as read.
template <>
struct ValueCodec<Value> {
  template <class R>
  static bool read(R& reader, Value& out) {
    return reader.read_value(out);
  }
  static void write(Writer& writer, const Value& v) { writer.value(v); }
  static Value to_value(const Value& v) { return v; }
};

// Optional X: null is nothing; anything else is read as X.
template <class T>
struct ValueCodec<std::optional<T>> {
  template <class R>
  static bool read(R& reader, std::optional<T>& out) {
    Kind kind;
    if (!reader.peek(kind)) return false;
    if (kind == Kind::Null) {
      out.reset();
      return reader.read_null();
    }
    out.emplace();
    return ValueCodec<T>::read(reader, *out);
  }
  static void write(Writer& writer, const std::optional<T>& v) {
    if (v) {
      ValueCodec<T>::write(writer, *v);
    } else {
      writer.null();
    }
  }
  static Value to_value(const std::optional<T>& v) { return v ? ValueCodec<T>::to_value(*v) : Value(); }
};

// List of X (a byte list is a list of u8): a JSON array, elements in order; the first failing element ends it.
template <class T>
struct ValueCodec<std::vector<T>> {
  template <class R>
  static bool read(R& reader, std::vector<T>& out) {
    Kind kind;
    if (!reader.peek(kind)) return false;
    if (kind != Kind::Array) return reader.fail_invalid_type("a sequence");
    if (!reader.begin_array()) return false;
    out.clear();
    for (bool first = true;; first = false) {
      const Step step = reader.next_element(first);
      if (step == Step::Error) return false;
      if (step == Step::End) return true;
      out.emplace_back();
      if (!ValueCodec<T>::read(reader, out.back())) return false;
    }
  }
  static void write(Writer& writer, const std::vector<T>& v) {
    writer.begin_array();
    for (const T& element : v) ValueCodec<T>::write(writer, element);
    writer.end_array();
  }
  static Value to_value(const std::vector<T>& v) {
    Array array;
    array.reserve(v.size());
    for (const T& element : v) array.push_back(ValueCodec<T>::to_value(element));
    return Value(std::move(array));
  }
};

// An enumeration written as the name of its variant. Declare, in the enumeration's namespace:
//   constexpr std::array<std::string_view, 3> variant_names(Colour) { return {"Red", "Green", "Blue"}; }
// with the names in the order of the enumerators, whose values run 0, 1, 2, ... It reads the name as a string,
// or the object form {"Name": null}; any other value is "expected value".
template <class E>
concept VariantEnum = std::is_enum_v<E> && requires(E e) { variant_names(e); };

template <VariantEnum E>
struct ValueCodec<E> {
  static constexpr auto kNames = variant_names(E{});

  template <class R>
  static bool read(R& reader, E& out) {
    Kind kind;
    if (!reader.peek(kind)) return false;
    std::string_view name;
    if (kind == Kind::String) return reader.read_string_view(name) && match(reader, name, out);
    if (kind != Kind::Object) return reader.fail_at_next("expected value");
    if (!reader.begin_variant_object(name) || !match(reader, name, out)) return false;
    Kind unit;
    if (!reader.peek(unit)) return false;
    if (unit != Kind::Null) return reader.fail_invalid_type("unit variant");
    return reader.read_null() && reader.end_variant_object();
  }
  static void write(Writer& writer, E v) { writer.string(kNames[static_cast<std::size_t>(v)]); }
  static Value to_value(E v) { return Value(kNames[static_cast<std::size_t>(v)]); }

 private:
  template <class R>
  static bool match(R& reader, std::string_view name, E& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (kNames[i] == name) {
        out = static_cast<E>(i);
        return true;
      }
    }
    return reader.fail(unknown_variant(name, kNames));
  }
};

}  // namespace quorix::json
