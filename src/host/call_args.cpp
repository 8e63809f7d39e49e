/*
 * Parses a call's JSON text once into a shared tree and answers lookups by name from it. Each
 * lookup goes through property(), which treats an absent name and a null value alike, then checks
 * the value's type, so a wrong type reads like a missing argument. Nested arguments share the same
 * tree.
 */
#include "host/call_args.hpp"

#include <string.h>

#include "json/json_reader.hpp"
#include "json/json_writer.hpp"

namespace quorix::host {

// The copy ends at the first NUL, and its length is also the number of bytes zeroed. The copy has
// to be made before the wipe.
std::string take_engine_text(char* text) {
  if (text == nullptr) return {};
  std::string out = text;
  ::explicit_bzero(text, out.size());
  g_free(text);
  return out;
}

CallArgs::CallArgs(std::string_view json_text) {
  auto parsed = json::parse(json_text);
  if (!parsed || !parsed->if_object()) return;
  root_ = std::make_shared<const json::Value>(std::move(*parsed));
  // Points into the heap tree that root_ shares, so it stays valid when this object is copied or
  // moved.
  value_ = root_.get();
}

// A value that is not an object leaves value_ null, and every lookup then finds nothing.
CallArgs::CallArgs(std::shared_ptr<const json::Value> root, const json::Value* value)
    : root_(std::move(root)), value_(value && value->if_object() ? value : nullptr) {}

const json::Value* CallArgs::property(const char* name) const {
  const json::Value* v = value_ ? value_->find(name) : nullptr;
  return v && !v->is_null() ? v : nullptr;
}

bool CallArgs::has(const char* name) const { return property(name) != nullptr; }

std::optional<std::string> CallArgs::string(const char* name) const {
  const json::Value* v = property(name);
  const std::string* text = v ? v->if_string() : nullptr;
  if (!text) return std::nullopt;
  return *text;
}

std::optional<bool> CallArgs::boolean(const char* name) const {
  const json::Value* v = property(name);
  const bool* b = v ? v->if_bool() : nullptr;
  if (!b) return std::nullopt;
  return *b;
}

std::optional<double> CallArgs::number(const char* name) const {
  const json::Value* v = property(name);
  if (!v) return std::nullopt;
  // An integer above 2^53 may be rounded: 9007199254740993 comes out as 9007199254740992.
  if (const auto* n = v->if_u64()) return static_cast<double>(*n);
  if (const auto* n = v->if_i64()) return static_cast<double>(*n);
  if (const auto* n = v->if_double()) return *n;
  return std::nullopt;
}

std::optional<std::vector<std::string>> CallArgs::strings(const char* name) const {
  const json::Value* v = property(name);
  const json::Array* items = v ? v->if_array() : nullptr;
  if (!items) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *items) {
    const std::string* text = item.if_string();
    // One item that is not a text rejects the whole list; an empty list gives an empty vector.
    if (!text) return std::nullopt;
    out.push_back(*text);
  }
  return out;
}

CallArgs CallArgs::object(const char* name) const { return CallArgs(root_, property(name)); }

std::vector<CallArgs> CallArgs::objects(const char* name) const {
  std::vector<CallArgs> out;
  const json::Value* v = property(name);
  if (const json::Array* items = v ? v->if_array() : nullptr) {
    // An item that is not an object still takes its place, as empty arguments.
    for (const auto& item : *items) out.push_back(CallArgs(root_, &item));
  }
  return out;
}

std::string CallArgs::json(const char* name) const {
  const json::Value* v = property(name);
  return v ? json::write_compact(*v) : "null";
}

std::string CallArgs::to_json() const { return value_ ? json::write_compact(*value_) : "{}"; }

}  // namespace quorix::host
