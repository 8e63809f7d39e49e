/*
 * Turns a sequence of calls into JSON text appended to the caller's buffer. Each value and key
 * first passes through before_value, which places the comma and, when indented, the line break.
 * The empty_ stack holds one flag per open container and after_key_ marks a value that belongs to
 * a key just written. Begin and end calls must therefore pair up, and in an object each value
 * needs its own key call before it.
 */
#include "json/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quorix::json {
namespace {

template <class Int>
void append_integer(std::string& out, Int n) {
  // The longest 64-bit results, such as -9223372036854775808, take 20 characters, so the
  // conversion always fits.
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, result.ptr);
}

}  // namespace

void write_escape(char* out, unsigned char c) noexcept {
  static constexpr char kHex[] = "0123456789abcdef";
  char short_form = 0;
  switch (c) {
    case '"': short_form = '"'; break;
    case '\\': short_form = '\\'; break;
    case '\b': short_form = 'b'; break;
    case '\t': short_form = 't'; break;
    case '\n': short_form = 'n'; break;
    case '\f': short_form = 'f'; break;
    case '\r': short_form = 'r'; break;
    default: {
      const char long_form[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      std::memcpy(out, long_form, sizeof long_form);
      return;
    }
  }
  out[0] = '\\';
  out[1] = short_form;
}

void append_escaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    // Bytes that need no escape are appended as one run. For a"b that is a, then the two-byte
    // escape, then b.
    const char* run = p;
    while (p < end && kEscapeLength[static_cast<unsigned char>(*p)] == 0) ++p;
    out.append(run, p);
    if (p == end) break;
    const unsigned char c = static_cast<unsigned char>(*p++);
    char escape[6];
    write_escape(escape, c);
    // The length comes from the table, so kEscapeLength and the cases in write_escape must agree
    // on which bytes have a short form.
    out.append(escape, kEscapeLength[c]);
  }
}

void Writer::new_line(std::size_t depth) {
  out_.push_back('\n');
  out_.append(depth * 2, ' ');
}

void Writer::before_value() {
  // The key has already written the comma and line break for this member, so its value follows
  // directly.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;  // the document's own value
  if (!empty_.back()) out_.push_back(',');
  // Cleared by the first item, so that later ones get a comma and the closing bracket gets its own
  // line.
  empty_.back() = false;
  if (indented_) new_line(empty_.size());
}

void Writer::begin_object() {
  before_value();
  out_.push_back('{');
  empty_.push_back(true);
}

void Writer::end_object() {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  // The container is popped first, so the brace lines up with the line that opened it; an empty
  // one stays {}.
  if (indented_ && !was_empty) new_line(empty_.size());
  out_.push_back('}');
}

void Writer::begin_array() {
  before_value();
  out_.push_back('[');
  empty_.push_back(true);
}

void Writer::end_array() {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  if (indented_ && !was_empty) new_line(empty_.size());
  out_.push_back(']');
}

void Writer::key(std::string_view name) {
  before_value();
  out_.push_back('"');
  append_escaped(out_, name);
  if (indented_) {
    out_.append("\": ");
  } else {
    out_.append("\":");
  }
  // Set after before_value has run for the key itself, so that it applies to the value that comes
  // next.
  after_key_ = true;
}

void Writer::null() {
  before_value();
  out_.append("null");
}

void Writer::boolean(bool b) {
  before_value();
  out_.append(b ? "true" : "false");
}

void Writer::u64(std::uint64_t n) {
  before_value();
  append_integer(out_, n);
}

void Writer::i64(std::int64_t n) {
  before_value();
  append_integer(out_, n);
}

void Writer::f64(double d) {
  before_value();
  if (!std::isfinite(d)) {
    out_.append("null");
    return;
  }
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, d);
  out_.append(buf, result.ptr);
  // Text with neither a point nor an exponent would read back as a whole number: 3.0 converts to 3
  // and is written 3.0, while 1e+300 stays as it is.
  if (std::memchr(buf, '.', result.ptr - buf) == nullptr && std::memchr(buf, 'e', result.ptr - buf) == nullptr) {
    out_.append(".0");
  }
}

void Writer::string(std::string_view text) {
  before_value();
  out_.push_back('"');
  append_escaped(out_, text);
  out_.push_back('"');
}

// Append exactly one value's text to the buffer before the next writer call, since the separator
// is already written and the container already counts as non-empty.
std::string& Writer::scalar() {
  before_value();
  return out_;
}

// Nested values recurse through this function, so stack use grows with the depth of the tree.
void Writer::value(const Value& v) {
  struct Visit {
    Writer& w;
    void operator()(std::nullptr_t) const { w.null(); }
    void operator()(bool b) const { w.boolean(b); }
    void operator()(std::uint64_t n) const { w.u64(n); }
    void operator()(std::int64_t n) const { w.i64(n); }
    void operator()(double d) const { w.f64(d); }
    void operator()(const std::string& s) const { w.string(s); }
    void operator()(const Array& a) const {
      w.begin_array();
      for (const Value& element : a) w.value(element);
      w.end_array();
    }
    void operator()(const Object& o) const {
      w.begin_object();
      for (const auto& [name, member] : o) {
        w.key(name);
        w.value(member);
      }
      w.end_object();
    }
  };
  std::visit(Visit{*this}, v.storage());
}

std::string write_compact(const Value& v) {
  std::string out;
  Writer(out, Style::Compact).value(v);
  return out;
}

std::string write_indented(const Value& v) {
  std::string out;
  Writer(out, Style::Indented).value(v);
  return out;
}

}  // namespace quorix::json
