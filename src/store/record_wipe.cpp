#include "store/record_wipe.hpp"

namespace quorix::store {

void wipe_value(json::Value& value) noexcept {
  if (auto* array = value.if_array()) {
    for (json::Value& element : *array) wipe_value(element);
  } else if (auto* object = value.if_object()) {
    for (auto& member : *object) wipe_value(member.second);
  } else if (const std::string* text = value.if_string()) {
    crypto::wipe(*const_cast<std::string*>(text));  // the value itself is not const: only its getter is
  }
}

}  // namespace quorix::store
