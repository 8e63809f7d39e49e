/*
 * Walks an already built value tree with a cursor, current_, and a stack of frames, one per open
 * array or object. The begin functions push a frame for the value under the cursor, next_element
 * and next_key move the cursor to a child, and reaching the end pops the frame. Scalar reads copy
 * or view what the cursor points to without moving it. They use the getter's pointer directly, so
 * the caller must have matched the kind through peek first.
 */
#include "json/json_value_reader.hpp"

namespace quorix::json {

bool ValueReader::fail(std::string message) {
  // Only the first message is kept, so failures reported while callers unwind do not replace the
  // cause.
  if (!failed_) {
    failed_ = true;
    message_ = std::move(message);
  }
  return false;
}

bool ValueReader::peek(Kind& kind) {
  kind = current_->kind();
  return true;
}

bool ValueReader::read_bool(bool& out) {
  out = *current_->if_bool();
  return true;
}

bool ValueReader::read_number(Number& out) {
  if (const auto* u = current_->if_u64()) {
    out.form = Number::Form::U64;
    out.u = *u;
  } else if (const auto* i = current_->if_i64()) {
    out.form = Number::Form::I64;
    out.i = *i;
  } else {
    out.form = Number::Form::F64;
    out.d = *current_->if_double();
  }
  return true;
}

bool ValueReader::read_string(std::string& out) {
  out = *current_->if_string();
  return true;
}

// The view points into the tree itself, so it lasts as long as that string is neither changed nor
// destroyed.
bool ValueReader::read_string_view(std::string_view& out) {
  out = *current_->if_string();
  return true;
}

bool ValueReader::read_value(Value& out) {
  out = *current_;
  return true;
}

bool ValueReader::begin_array() {
  Frame frame;
  frame.array = current_->if_array();
  frames_.push_back(frame);
  return true;
}

// The index moves on before the element is read, so containers nested in it can push and pop their
// own frames.
Step ValueReader::next_element(bool) {
  Frame& frame = frames_.back();
  if (frame.index < frame.array->size()) {
    current_ = &(*frame.array)[frame.index++];
    return Step::Item;
  }
  frames_.pop_back();
  return Step::End;
}

// Call this only while the array's frame is still open, because an End from next_element has
// already popped it. With two fields read from three elements, index 2 is below size 3 and the
// message reports length 3.
bool ValueReader::end_record_array() {
  const Frame& frame = frames_.back();
  if (frame.index < frame.array->size()) return fail(invalid_length(frame.array->size(), kFewerElements));
  frames_.pop_back();
  return true;
}

bool ValueReader::begin_object() {
  Frame frame;
  frame.object = current_->if_object();
  frame.member = frame.object->begin();
  frames_.push_back(frame);
  return true;
}

Step ValueReader::next_key(bool, std::string_view& key) {
  Frame& frame = frames_.back();
  if (frame.member != frame.object->end()) {
    key = frame.member->first;
    current_ = &frame.member->second;
    ++frame.member;
    return Step::Item;
  }
  frames_.pop_back();
  return Step::End;
}

bool ValueReader::begin_variant_object(std::string_view& name) {
  begin_object();
  if (next_key(true, name) != Step::Item) return fail("expected value");
  return true;
}

// Asking for one more key both proves the object had a single member and pops its frame.
bool ValueReader::end_variant_object() {
  std::string_view extra;
  if (next_key(false, extra) != Step::End) return fail("expected `}`");
  return true;
}

bool ValueReader::fail_invalid_type(std::string_view expected) {
  switch (current_->kind()) {
    case Kind::Null: return fail(invalid_type("null", expected));
    case Kind::Bool: return fail(invalid_type(describe_bool(*current_->if_bool()), expected));
    case Kind::Number: {
      Number n;
      read_number(n);
      if (n.form == Number::Form::U64) return fail(invalid_type(describe_integer(n.u), expected));
      if (n.form == Number::Form::I64) return fail(invalid_type(describe_integer(n.i), expected));
      return fail(invalid_type(describe_float(n.d), expected));
    }
    case Kind::String: return fail(invalid_type(describe_string(*current_->if_string()), expected));
    case Kind::Array: return fail(invalid_type("sequence", expected));
    case Kind::Object: return fail(invalid_type("map", expected));
  }
  return false;
}

}  // namespace quorix::json
