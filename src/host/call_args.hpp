// Read access to the named arguments of one call (a page's host operation, a test control request). They are read
// from the call's JSON text by the program's own reader, not the script engine's: the engine's strings are freed
// without being wiped, and arguments carry secrets (a text for the clipboard); the reader's strings are wiped
// when they are freed, as every C++ block of the program is.
#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.hpp"

namespace quorix::host {

// The text of a string the script engine handed over (g_malloc'd), as a std::string; the engine's copy is zeroed
// before it is freed, since a call's text carries passwords. A null pointer gives "".
std::string take_engine_text(char* text);

class CallArgs {
 public:
  CallArgs() = default;
  // The arguments in a JSON object's text; any other text gives none.
  explicit CallArgs(std::string_view json_text);

  bool has(const char* name) const;
  std::optional<std::string> string(const char* name) const;
  std::optional<bool> boolean(const char* name) const;
  std::optional<double> number(const char* name) const;
  // A list of texts; nothing when the value is absent or is not a list of texts.
  std::optional<std::vector<std::string>> strings(const char* name) const;
  // A nested object (empty arguments when absent).
  CallArgs object(const char* name) const;
  // A nested list of objects.
  std::vector<CallArgs> objects(const char* name) const;
  // The value as JSON text; "null" when absent.
  std::string json(const char* name) const;
  // The whole arguments object as JSON text ("{}" when there is none).
  std::string to_json() const;

 private:
  CallArgs(std::shared_ptr<const json::Value> root, const json::Value* value);
  const json::Value* property(const char* name) const;  // nullptr when absent or null

  std::shared_ptr<const json::Value> root_;  // keeps the nested objects handed out alive
  const json::Value* value_ = nullptr;       // an object inside root_, or nullptr
};

}  // namespace quorix::host
