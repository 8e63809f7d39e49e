#include "json/json_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quorix::json {
namespace {

// 1 for the bytes a JSON string must escape.
constexpr std::array<std::uint8_t, 256> kNeedsEscape = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 1;
  table['"'] = 1;
  table['\\'] = 1;
  return table;
}();

template <class Int>
void append_integer(std::string& out, Int n) {
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, result.ptr);
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !kNeedsEscape[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, p);
    if (p == end) break;
    const unsigned char c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(esc, sizeof esc);
      }
    }
  }
}

void Writer::new_line(std::size_t depth) {
  out_.push_back('\n');
  out_.append(depth * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;  // the document's own value
  if (!empty_.back()) out_.push_back(',');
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

std::string& Writer::scalar() {
  before_value();
  return out_;
}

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
