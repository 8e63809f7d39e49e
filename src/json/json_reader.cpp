/*
 * Reads JSON text in one forward pass, either into a generic Value or piece by piece for a caller
 * that knows the shape it expects. A caller peeks at the kind of the next value, then calls the
 * matching read; containers are opened with a begin call and walked with next_element or next_key
 * until Step::End. These methods share the cursor p_, the nesting depth and the first recorded
 * failure. A failing call returns false or Step::Error, and error() then turns the stored offset
 * into a line and column. parse does the whole run for a single document.
 */
#include "json/json_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace quorix::json {
namespace {

// The deepest nesting of arrays and objects. The recursive readers use stack for each level, so
// this bound also limits their recursion.
constexpr int kMaxDepth = 127;

// 1 for the bytes a string may hold as they are: printable ASCII other than `"` and `\`.
constexpr std::array<std::uint8_t, 256> kPlainStringByte = [] {
  std::array<std::uint8_t, 256> table{};
  // Bytes from 0x80 up stay 0, which sends them to the UTF-8 check; control characters below 0x20
  // stay 0 and are refused. 0x7F counts as plain.
  for (int c = 0x20; c < 0x80; ++c) table[c] = 1;
  table['"'] = 0;
  table['\\'] = 0;
  return table;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a byte that is no hex digit, which scan_hex4 reports as an invalid escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC. Surrogates are not checked here; scan_escape has joined or refused them before.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// For a number that std::from_chars found out of range: true when it is too large, false when it is too close to
// zero (and so reads as zero). Decided from the decimal exponent of its first significant digit.
bool is_too_large(const char* p, const char* end) {
  if (p < end && *p == '-') ++p;
  long magnitude = 0;
  bool significant = false;
  long int_digits = 0;
  for (; p < end && is_digit(*p); ++p, ++int_digits) {
    if (!significant && *p != '0') {
      significant = true;
      magnitude = 0;
    } else if (significant) {
      // Counts the digits after the first significant one, so 123 has magnitude 2. In 123e400 the
      // sum below is 402, which is too large.
      ++magnitude;
    }
  }
  if (p < end && *p == '.') {
    ++p;
    for (long k = 1; p < end && is_digit(*p); ++p, ++k) {
      if (!significant && *p != '0') {
        significant = true;
        // The place after the point, as a negative power of ten: in 0.001 the 1 is the third
        // digit, so magnitude is -3.
        magnitude = -k;
      }
    }
  }
  if (!significant) return false;
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // The cap keeps a very long run of exponent digits from overflowing the long, while staying
    // far beyond what a double can hold.
    for (; p < end && is_digit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000000L);
    if (negative) exponent = -exponent;
  }
  // The number is already known to be out of range, so its exponent lies far from zero and the
  // sign alone decides.
  return magnitude + exponent > 0;
}

}  // namespace

// Records the first failure; later ones change nothing, so the message keeps the original cause.
// `past` points just after the offending byte and is cut to the end of the input, so callers may
// pass p_ + 1 even at the end. The result is always false, which lets a caller return it directly.
bool Reader::fail_at(const char* past, std::string message) {
  if (!failed_) {
    failed_ = true;
    message_ = std::move(message);
    offset_ = static_cast<std::size_t>(std::min(past, end_) - begin_);
  }
  return false;
}

bool Reader::fail(std::string message) { return fail_at(p_, std::move(message)); }

// Places the failure on the next byte that is not whitespace, not on the gap before it.
bool Reader::fail_at_next(std::string message) {
  skip_whitespace();
  return fail_at(p_ + 1, std::move(message));
}

// Points at the end of the repeated key. Reading a nested object moves last_key_end_ to an inner
// key, so call this before the field's value is read.
bool Reader::fail_duplicate_field(std::string_view key) {
  return fail_at(last_key_end_ != nullptr ? last_key_end_ : p_, duplicate_field(key));
}

DecodeError Reader::error() const {
  const std::string_view before(begin_, offset_);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t last_lf = before.rfind('\n');
  const std::size_t column = last_lf == std::string_view::npos ? offset_ : offset_ - last_lf - 1;
  return DecodeError{message_ + " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

// Goes back to a marked place for another attempt and forgets the failure. The depth must go back
// too, since an abandoned attempt may have left containers open. The scratch text is not restored,
// so a view into it taken before the attempt may no longer hold.
void Reader::rewind(const Mark& place) {
  p_ = place.at;
  depth_ = place.depth;
  last_key_end_ = place.last_key_end;
  failed_ = false;
  message_.clear();
  offset_ = 0;
}

void Reader::skip_whitespace() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

// Decides by the first byte and steps over whitespace alone, leaving p_ on the value. The read
// functions for null, booleans, numbers and strings, and the begin functions, count on that: they
// look at *p_ without checking for the end.
bool Reader::peek(Kind& kind) {
  skip_whitespace();
  if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
  switch (*p_) {
    case 'n': kind = Kind::Null; return true;
    case 't':
    case 'f': kind = Kind::Bool; return true;
    case '"': kind = Kind::String; return true;
    case '[': kind = Kind::Array; return true;
    case '{': kind = Kind::Object; return true;
    default:
      if (*p_ == '-' || is_digit(*p_)) {
        kind = Kind::Number;
        return true;
      }
      return fail_at(p_ + 1, "expected value");
  }
}

// Stops at the first byte that differs: "nul" at the end of the input is an EOF error, "nulx" an
// expected ident. What follows the word is left to the next call, so the x in "nullx" is found
// there.
bool Reader::scan_literal(std::string_view word) {
  for (char expected : word) {
    if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
    if (*p_ != expected) return fail_at(p_ + 1, "expected ident");
    ++p_;
  }
  return true;
}

bool Reader::read_null() { return scan_literal("null"); }

bool Reader::read_bool(bool& out) {
  out = *p_ == 't';
  return scan_literal(out ? "true" : "false");
}

bool Reader::read_number(Number& out) { return scan_number(&out); }

// Number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool Reader::scan_number(Number* out) {
  // Kept so that from_chars can read the whole number again, sign included, when it does not fit
  // an integer.
  const char* start = p_;
  const bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
  std::uint64_t magnitude = 0;
  bool overflow = false;
  if (*p_ == '0') {
    ++p_;
    // A leading zero stands alone: 01 is refused at the 1.
    if (p_ < end_ && is_digit(*p_)) return fail_at(p_ + 1, "invalid number");
  } else if (is_digit(*p_)) {
    while (p_ < end_ && is_digit(*p_)) {
      const unsigned digit = static_cast<unsigned>(*p_ - '0');
      // Tests before multiplying. With magnitude 1844674407370955161 a last digit 5 still fits,
      // giving UINT64_MAX, while 6 sets the flag. After that the magnitude has wrapped and is not
      // used.
      if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
      magnitude = magnitude * 10 + digit;
      ++p_;
    }
  } else {
    return fail_at(p_ + 1, "invalid number");
  }
  // A fraction or an exponent makes the number a double, even when its value is whole: 1e2 and 1.0
  // both take the F64 form.
  bool whole = true;
  if (p_ < end_ && *p_ == '.') {
    whole = false;
    ++p_;
    if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
    if (!is_digit(*p_)) return fail_at(p_ + 1, "invalid number");
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    whole = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
    if (!is_digit(*p_)) return fail_at(p_ + 1, "invalid number");
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (whole && !overflow) {
    if (out == nullptr) return true;
    // -0 is zero, not a negative number: it reads as the unsigned 0 it is written back as.
    if (!negative || magnitude == 0) {
      out->form = Number::Form::U64;
      out->u = magnitude;
      return true;
    }
    if (magnitude <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
      out->form = Number::Form::I64;
      // The magnitude 2^63 has no positive int64_t, so it cannot be negated and is given as
      // INT64_MIN directly. Whole numbers beyond either integer range fall through and are read as
      // doubles.
      out->i = magnitude == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                                        : -static_cast<std::int64_t>(magnitude);
      return true;
    }
  }
  // Skipped numbers are range-checked too, so a document reads the same whether a value is kept or skipped.
  double d = 0;
  auto result = std::from_chars(start, p_, d);
  if (result.ec == std::errc::result_out_of_range) {
    if (is_too_large(start, p_)) return fail_at(p_, "number out of range");
    // A number too close to zero is accepted as zero and keeps its sign: -1e-400 reads as -0.0.
    d = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != p_) {
    return fail_at(p_, "invalid number");
  }
  if (out != nullptr) {
    out->form = Number::Form::F64;
    out->d = d;
  }
  return true;
}

// Needs four bytes before it looks at any of them, so a cut-off escape is reported as EOF. On
// success p_ stands after the last digit.
bool Reader::scan_hex4(unsigned& out) {
  if (end_ - p_ < 4) return fail_at(end_, "EOF while parsing a string");
  out = 0;
  for (int k = 0; k < 4; ++k) {
    const int v = hex_value(*p_);
    if (v < 0) return fail_at(p_ + 1, "invalid escape");
    out = out * 16 + static_cast<unsigned>(v);
    ++p_;
  }
  return true;
}

// At a backslash inside a string: decodes one escape, appending it to `out` when given.
bool Reader::scan_escape(std::string* out) {
  ++p_;
  if (p_ == end_) return fail_at(end_, "EOF while parsing a string");
  // p_ is now past the escape letter, so the default case below can report that letter by passing
  // p_ itself.
  const char c = *p_++;
  char plain;
  switch (c) {
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'u': {
      unsigned cp;
      if (!scan_hex4(cp)) return false;
      // A trailing surrogate may only come second in a pair, so one met first is refused.
      if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(p_, "lone leading surrogate in hex escape");
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A leading surrogate must be followed by the escape of a trailing one.
        if (p_ == end_) return fail_at(end_, "EOF while parsing a string");
        if (*p_ != '\\') return fail_at(p_ + 1, "unexpected end of hex escape");
        ++p_;
        if (p_ == end_) return fail_at(end_, "EOF while parsing a string");
        if (*p_ != 'u') return fail_at(p_ + 1, "unexpected end of hex escape");
        ++p_;
        unsigned low;
        if (!scan_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail_at(p_, "lone leading surrogate in hex escape");
        // Each half gives ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      if (out != nullptr) append_utf8(*out, cp);
      return true;
    }
    default: return fail_at(p_, "invalid escape");
  }
  if (out != nullptr) out->push_back(plain);
  return true;
}

// At a byte of 0x80 or above inside a string: checks one UTF-8 sequence (no overlong forms, no surrogates,
// nothing above U+10FFFF) and steps over it.
bool Reader::scan_utf8_sequence() {
  // Read as unsigned, since a plain char may be negative from 0x80 up and the range tests would
  // then fail.
  const auto* s = reinterpret_cast<const unsigned char*>(p_);
  const unsigned lead = s[0];
  int follow;
  // The bounds for the first following byte, narrowed below by lead: E0 from A0 and F0 from 90
  // shut out overlong forms, ED up to 9F shuts out surrogates, F4 up to 8F shuts out values above
  // U+10FFFF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow = 1;
  } else if (lead == 0xE0) {
    follow = 2;
    low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    follow = 2;
  } else if (lead == 0xED) {
    follow = 2;
    high = 0x9F;
  } else if (lead == 0xF0) {
    follow = 3;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    follow = 3;
  } else if (lead == 0xF4) {
    follow = 3;
    high = 0x8F;
  } else {
    // Reached by 80 to C1 and F5 to FF, which cannot start a sequence.
    return fail_at(p_ + 1, "invalid unicode code point");
  }
  for (int k = 1; k <= follow; ++k) {
    if (p_ + k >= end_) return fail_at(end_, "EOF while parsing a string");
    const unsigned b = s[k];
    if (b < low || b > high) return fail_at(p_ + k + 1, "invalid unicode code point");
    // The narrowed bounds hold for the first following byte alone; the others take the full 80 to
    // BF.
    low = 0x80;
    high = 0xBF;
  }
  p_ += follow + 1;
  return true;
}

// At the opening quotation mark: checks the string and appends its decoded text to `out` when given.
bool Reader::scan_string(std::string* out) {
  ++p_;
  // Start of the text not yet copied. Plain bytes and checked UTF-8 sequences stay in this run and
  // are appended together; an escape ends it, because its decoded text differs from the written
  // one.
  const char* run = p_;
  for (;;) {
    while (p_ < end_ && kPlainStringByte[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ == end_) return fail_at(end_, "EOF while parsing a string");
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if (out != nullptr) out->append(run, p_);
      ++p_;
      return true;
    }
    if (c == '\\') {
      if (out != nullptr) out->append(run, p_);
      if (!scan_escape(out)) return false;
      run = p_;
    } else if (c < 0x20) {
      return fail_at(p_ + 1, "control character (\\u0000-\\u001F) found while parsing a string");
    } else if (!scan_utf8_sequence()) {
      return false;
    }
  }
}

std::size_t Reader::written_string_length() const {
  const char* const start = p_ + 1;
  for (const char* q = start; q < end_; ++q) {
    q = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end_ - q)));
    if (q == nullptr) return 0;
    std::size_t backslashes = 0;
    for (const char* b = q; b > start && b[-1] == '\\'; --b) ++backslashes;
    // A quotation mark after an odd number of backslashes is escaped: in a\"b" the first one is
    // passed over and the second ends the text, giving length 4.
    if (backslashes % 2 == 0) return static_cast<std::size_t>(q - start);
  }
  return 0;
}

bool Reader::read_string(std::string& out) {
  out.clear();
  return scan_string(&out);
}

// The view points into the input, or into scratch_ when the string holds an escape or a non-ASCII
// byte. A later call that needs scratch_ overwrites it, so copy the text before reading on.
bool Reader::read_string_view(std::string_view& out) {
  const char* start = p_ + 1;
  // Most strings hold no escape: first try to hand out the text in place.
  const char* probe = start;
  while (probe < end_ && kPlainStringByte[static_cast<unsigned char>(*probe)]) ++probe;
  if (probe < end_ && *probe == '"') {
    p_ = probe + 1;
    out = std::string_view(start, static_cast<std::size_t>(probe - start));
    return true;
  }
  // The probe left p_ on the opening quotation mark, so scan_string starts the string afresh.
  scratch_.clear();
  if (!scan_string(&scratch_)) return false;
  out = scratch_;
  return true;
}

bool Reader::open_container() {
  // Fails before the depth grows. Each successful opening must be matched by the closing step that
  // lowers depth_ again, or later siblings would run into the limit.
  if (depth_ >= kMaxDepth) return fail_at(p_ + 1, "recursion limit exceeded");
  ++depth_;
  ++p_;
  return true;
}

bool Reader::begin_array() { return open_container(); }
bool Reader::begin_object() { return open_container(); }

// Pass true for `first` just once per array: it waives the comma. After Step::Item the caller must
// read or skip one value before calling again; Step::End has consumed the bracket and lowered the
// depth.
Step Reader::next_element(bool first) {
  skip_whitespace();
  if (p_ == end_) {
    fail_at(end_, "EOF while parsing a list");
    return Step::Error;
  }
  if (*p_ == ']') {
    ++p_;
    --depth_;
    return Step::End;
  }
  if (first) return Step::Item;
  if (*p_ != ',') {
    fail_at(p_ + 1, "expected `,` or `]`");
    return Step::Error;
  }
  ++p_;
  skip_whitespace();
  // Only a bracket is checked here, so [1,] is a trailing comma; input that ends after the comma
  // is reported when the element itself is read.
  if (p_ < end_ && *p_ == ']') {
    fail_at(p_ + 1, "trailing comma");
    return Step::Error;
  }
  return Step::Item;
}

// For a caller that has read the elements it wants and expects the array to close. A further
// element is an error placed at that element, after its comma, unless the comma is directly
// followed by the bracket.
bool Reader::end_record_array() {
  skip_whitespace();
  if (p_ == end_) return fail_at(end_, "EOF while parsing a list");
  if (*p_ == ']') {
    ++p_;
    --depth_;
    return true;
  }
  if (*p_ == ',') {
    ++p_;
    skip_whitespace();
    if (p_ < end_ && *p_ == ']') return fail_at(p_ + 1, "trailing comma");
  }
  return fail_at(p_ + 1, "trailing characters");
}

// On Step::Item the colon has been consumed and the value comes next. The key is a view as from
// read_string_view, so it may not survive the reading of that value.
Step Reader::next_key(bool first, std::string_view& key) {
  skip_whitespace();
  if (p_ == end_) {
    fail_at(end_, "EOF while parsing an object");
    return Step::Error;
  }
  if (*p_ == '}') {
    ++p_;
    --depth_;
    return Step::End;
  }
  if (!first) {
    if (*p_ != ',') {
      fail_at(p_ + 1, "expected `,` or `}`");
      return Step::Error;
    }
    ++p_;
    skip_whitespace();
    if (p_ == end_) {
      fail_at(end_, "EOF while parsing a value");
      return Step::Error;
    }
    if (*p_ == '}') {
      fail_at(p_ + 1, "trailing comma");
      return Step::Error;
    }
  }
  if (*p_ != '"') {
    fail_at(p_ + 1, "key must be a string");
    return Step::Error;
  }
  if (!read_string_view(key)) return Step::Error;
  // Remembered for fail_duplicate_field, before the whitespace and the colon move p_ on.
  last_key_end_ = p_;
  skip_whitespace();
  if (p_ == end_) {
    fail_at(end_, "EOF while parsing an object");
    return Step::Error;
  }
  if (*p_ != ':') {
    fail_at(p_ + 1, "expected `:`");
    return Step::Error;
  }
  ++p_;
  return Step::Item;
}

bool Reader::read_variant_name(std::string_view& name) {
  skip_whitespace();
  if (p_ == end_) return fail_at(end_, "EOF while parsing a value");
  if (*p_ == '}') return fail_at(p_ + 1, "expected value");
  // Reads the wrong value first, so that the message can name what was found.
  if (*p_ != '"') return fail_invalid_type("variant identifier");
  return read_string_view(name);
}

// Reads the start of a form such as {"Name": content}, up to and including the colon. The caller
// then reads the content and calls end_variant_object, which closes the object and lowers the
// depth.
bool Reader::begin_variant_object(std::string_view& name) {
  if (!open_container() || !read_variant_name(name)) return false;
  skip_whitespace();
  if (p_ == end_) return fail_at(end_, "EOF while parsing an object");
  if (*p_ != ':') return fail_at(p_ + 1, "expected `:`");
  ++p_;
  return true;
}

bool Reader::end_variant_object() {
  skip_whitespace();
  if (p_ == end_) return fail_at(end_, "EOF while parsing an object");
  // Exactly one member is allowed, so a comma here fails as well.
  if (*p_ != '}') return fail_at(p_ + 1, "expected `}`");
  ++p_;
  --depth_;
  return true;
}

bool Reader::read_value(Value& out) {
  Kind kind;
  if (!peek(kind)) return false;
  switch (kind) {
    case Kind::Null:
      out = Value();
      return read_null();
    case Kind::Bool: {
      bool b;
      if (!read_bool(b)) return false;
      out = Value(b);
      return true;
    }
    case Kind::Number: {
      Number n;
      if (!read_number(n)) return false;
      if (n.form == Number::Form::U64) {
        out = Value(n.u);
      } else if (n.form == Number::Form::I64) {
        out = Value(n.i);
      } else {
        out = Value(n.d);
      }
      return true;
    }
    case Kind::String: {
      std::string s;
      // A long text (an import's whole document) is decoded into room taken once, not into a buffer that doubles
      // and copies itself as it grows.
      s.reserve(written_string_length());
      if (!read_string(s)) return false;
      out = Value(std::move(s));
      return true;
    }
    case Kind::Array: {
      if (!begin_array()) return false;
      Array array;
      for (bool first = true;; first = false) {
        const Step step = next_element(first);
        if (step == Step::Error) return false;
        if (step == Step::End) break;
        // The element is added first and then read in place, which saves moving it in afterwards.
        array.emplace_back();
        if (!read_value(array.back())) return false;
      }
      out = Value(std::move(array));
      return true;
    }
    case Kind::Object: {
      if (!begin_object()) return false;
      Object object;
      for (bool first = true;; first = false) {
        std::string_view key_view;
        const Step step = next_key(first, key_view);
        if (step == Step::Error) return false;
        if (step == Step::End) break;
        std::string key(key_view);  // the view may point into scratch space the value's reading reuses
        Value member;
        if (!read_value(member)) return false;
        // A repeated key is no error for a generic value; the last one wins, so {"a":1,"a":2}
        // keeps 2.
        object.insert_or_assign(std::move(key), std::move(member));
      }
      out = Value(std::move(object));
      return true;
    }
  }
  return false;
}

// Uses the same scanners as reading, with no place to store results, so a skipped value is checked
// just as strictly.
bool Reader::skip_value() {
  Kind kind;
  if (!peek(kind)) return false;
  switch (kind) {
    case Kind::Null: return scan_literal("null");
    case Kind::Bool: return scan_literal(*p_ == 't' ? "true" : "false");
    case Kind::Number: return scan_number(nullptr);
    case Kind::String: return scan_string(nullptr);
    case Kind::Array:
      if (!begin_array()) return false;
      for (bool first = true;; first = false) {
        const Step step = next_element(first);
        if (step == Step::Error) return false;
        if (step == Step::End) return true;
        if (!skip_value()) return false;
      }
    case Kind::Object:
      if (!begin_object()) return false;
      for (bool first = true;; first = false) {
        std::string_view key;
        // Keys still go through read_string_view, so even skipping an object can overwrite a view
        // into scratch_.
        const Step step = next_key(first, key);
        if (step == Step::Error) return false;
        if (step == Step::End) return true;
        if (!skip_value()) return false;
      }
  }
  return false;
}

// Gives the value's text as written, inner whitespace included and leading whitespace left out.
// The view points into the input itself, not into scratch_.
bool Reader::skip_value(std::string_view& text) {
  skip_whitespace();
  const char* start = p_;
  if (!skip_value()) return false;
  text = std::string_view(start, static_cast<std::size_t>(p_ - start));
  return true;
}

// Scalars are read first, so a malformed one reports its own syntax error and a sound one is
// reported at its end. Arrays and objects are not read; the failure is placed at their opening
// bracket.
bool Reader::fail_invalid_type(std::string_view expected) {
  Kind kind;
  if (!peek(kind)) return false;
  switch (kind) {
    case Kind::Null:
      if (!read_null()) return false;
      return fail(invalid_type("null", expected));
    case Kind::Bool: {
      bool b;
      if (!read_bool(b)) return false;
      return fail(invalid_type(describe_bool(b), expected));
    }
    case Kind::Number: {
      Number n;
      if (!read_number(n)) return false;
      if (n.form == Number::Form::U64) return fail(invalid_type(describe_integer(n.u), expected));
      if (n.form == Number::Form::I64) return fail(invalid_type(describe_integer(n.i), expected));
      return fail(invalid_type(describe_float(n.d), expected));
    }
    case Kind::String: {
      std::string_view text;
      if (!read_string_view(text)) return false;
      return fail(invalid_type(describe_string(text), expected));
    }
    case Kind::Array: return fail_at(p_ + 1, invalid_type("sequence", expected));
    case Kind::Object: return fail_at(p_ + 1, invalid_type("map", expected));
  }
  return false;
}

// Call after the last value: anything but whitespace behind it is an error.
bool Reader::finish() {
  skip_whitespace();
  if (p_ != end_) return fail_at(p_ + 1, "trailing characters");
  return true;
}

std::expected<Value, DecodeError> parse(std::string_view text) {
  Reader reader(text);
  Value value;
  // finish runs only when the value was read. Either failure has been recorded by then, which
  // error() relies on.
  if (!reader.read_value(value) || !reader.finish()) return std::unexpected(reader.error());
  return value;
}

}  // namespace quorix::json
