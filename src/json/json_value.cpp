/*
 * Maps a generic value's stored alternative to its kind and looks up object members by key.
 */
#include "json/json_value.hpp"

namespace quorix::json {

Kind Value::kind() const {
  // Case numbers are positions in Storage, so reordering its alternatives means renumbering here.
  switch (v_.index()) {
    case 0: return Kind::Null;
    case 1: return Kind::Bool;
    case 2:
    case 3:
    case 4: return Kind::Number;
    case 5: return Kind::String;
    case 6: return Kind::Array;
    default: return Kind::Object;
  }
}

const Value* Value::find(std::string_view key) const {
  const Object* object = if_object();
  if (object == nullptr) return nullptr;
  auto it = object->find(key);
  return it == object->end() ? nullptr : &it->second;
}

}  // namespace quorix::json
