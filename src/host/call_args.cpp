#include "host/call_args.hpp"

#include <string.h>

namespace quorix::host {
namespace {

bool is_present(JSCValue* v) { return v && !jsc_value_is_undefined(v) && !jsc_value_is_null(v); }

}  // namespace

std::string take_engine_text(char* text) {
  if (text == nullptr) return {};
  std::string out = text;
  ::explicit_bzero(text, out.size());
  g_free(text);
  return out;
}

CallArgs::CallArgs(JSCValue* object) : value_(object && jsc_value_is_object(object) ? g_object_ref(object) : nullptr) {}
CallArgs::CallArgs(const CallArgs& other) : value_(other.value_ ? g_object_ref(other.value_) : nullptr) {}
CallArgs& CallArgs::operator=(const CallArgs& other) {
  if (this != &other) {
    if (other.value_) g_object_ref(other.value_);
    if (value_) g_object_unref(value_);
    value_ = other.value_;
  }
  return *this;
}
CallArgs::~CallArgs() {
  if (value_) g_object_unref(value_);
}

JSCValue* CallArgs::property(const char* name) const {
  if (!value_) return nullptr;
  JSCValue* v = jsc_value_object_get_property(value_, name);
  if (!is_present(v)) {
    if (v) g_object_unref(v);
    return nullptr;
  }
  return v;
}

bool CallArgs::has(const char* name) const {
  JSCValue* v = property(name);
  if (!v) return false;
  g_object_unref(v);
  return true;
}

// Reads one property when it has the expected type.
template <typename T, typename Is, typename Get>
std::optional<T> read_as(JSCValue* v, Is is, Get get) {
  if (!v) return std::nullopt;
  std::optional<T> out;
  if (is(v)) out = get(v);
  g_object_unref(v);
  return out;
}

std::optional<std::string> CallArgs::string(const char* name) const {
  return read_as<std::string>(property(name), jsc_value_is_string,
                              [](JSCValue* v) { return take_engine_text(jsc_value_to_string(v)); });
}

std::optional<bool> CallArgs::boolean(const char* name) const {
  return read_as<bool>(property(name), jsc_value_is_boolean, [](JSCValue* v) { return jsc_value_to_boolean(v) != 0; });
}

std::optional<double> CallArgs::number(const char* name) const {
  return read_as<double>(property(name), jsc_value_is_number, jsc_value_to_double);
}

std::optional<std::vector<std::string>> CallArgs::strings(const char* name) const {
  JSCValue* v = property(name);
  if (!v) return std::nullopt;
  std::optional<std::vector<std::string>> out;
  if (jsc_value_is_array(v)) {
    JSCValue* len = jsc_value_object_get_property(v, "length");
    int n = jsc_value_to_int32(len);
    g_object_unref(len);
    std::vector<std::string> items;
    bool all_strings = true;
    for (int i = 0; i < n && all_strings; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(v, static_cast<guint>(i));
      if (jsc_value_is_string(item)) {
        items.push_back(take_engine_text(jsc_value_to_string(item)));
      } else {
        all_strings = false;
      }
      g_object_unref(item);
    }
    if (all_strings) out = std::move(items);
  }
  g_object_unref(v);
  return out;
}

CallArgs CallArgs::object(const char* name) const {
  JSCValue* v = property(name);
  CallArgs out(v);
  if (v) g_object_unref(v);
  return out;
}

std::vector<CallArgs> CallArgs::objects(const char* name) const {
  std::vector<CallArgs> out;
  JSCValue* v = property(name);
  if (!v) return out;
  if (jsc_value_is_array(v)) {
    JSCValue* len = jsc_value_object_get_property(v, "length");
    int n = jsc_value_to_int32(len);
    g_object_unref(len);
    for (int i = 0; i < n; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(v, static_cast<guint>(i));
      out.emplace_back(item);
      g_object_unref(item);
    }
  }
  g_object_unref(v);
  return out;
}

std::string CallArgs::json(const char* name) const {
  JSCValue* v = property(name);
  if (!v) return "null";
  std::string out = take_engine_text(jsc_value_to_json(v, 0));
  g_object_unref(v);
  return out.empty() ? "null" : out;
}

std::string CallArgs::to_json() const {
  if (!value_) return "{}";
  std::string out = take_engine_text(jsc_value_to_json(value_, 0));
  return out.empty() ? "{}" : out;
}

}  // namespace quorix::host
