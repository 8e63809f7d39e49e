// The generic JSON value: a tree held as read, used where a record keeps data of no fixed shape (the trash, the
// entry history) and as the parsed form of imported text and of command arguments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorix::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Value;

using Array = std::vector<Value>;
// std::string compares through char_traits<char>, which orders as unsigned bytes, so the members come out in
// ascending byte order of the key and a key that is a prefix of another sorts before it.
using Object = std::map<std::string, Value, std::less<>>;

class Value {
 public:
  // A number keeps the form it was read in: a whole number fits u64 when not negative, else i64, and every other
  // number (a fraction, an exponent, a whole number too large for 64 bits) is a double.
  using Storage =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>;

  Value() : v_(nullptr) {}
  Value(std::nullptr_t) : v_(nullptr) {}
  Value(bool b) : v_(b) {}
  Value(std::uint64_t n) : v_(n) {}
  // A whole number is held the way reading its text holds it: as u64 unless it is negative.
  Value(std::int64_t n) : v_(n < 0 ? Storage(n) : Storage(static_cast<std::uint64_t>(n))) {}
  Value(std::uint32_t n) : v_(std::uint64_t{n}) {}
  Value(std::int32_t n) : Value(std::int64_t{n}) {}
  Value(std::uint8_t n) : v_(std::uint64_t{n}) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  Kind kind() const;
  bool is_null() const { return std::holds_alternative<std::nullptr_t>(v_); }

  // Each getter gives the held value, or nullptr when the value is of another kind.
  const bool* if_bool() const { return std::get_if<bool>(&v_); }
  const std::uint64_t* if_u64() const { return std::get_if<std::uint64_t>(&v_); }
  const std::int64_t* if_i64() const { return std::get_if<std::int64_t>(&v_); }
  const double* if_double() const { return std::get_if<double>(&v_); }
  const std::string* if_string() const { return std::get_if<std::string>(&v_); }
  const Array* if_array() const { return std::get_if<Array>(&v_); }
  Array* if_array() { return std::get_if<Array>(&v_); }
  const Object* if_object() const { return std::get_if<Object>(&v_); }
  Object* if_object() { return std::get_if<Object>(&v_); }

  // The member `key` of an object, or nullptr when this is no object or has no such member.
  const Value* find(std::string_view key) const;

  const Storage& storage() const { return v_; }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Storage v_;
};

}  // namespace quorix::json
