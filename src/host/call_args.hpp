// Read access to the named arguments of one page call. Main thread only: the values belong to the webview's
// script engine.
#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <vector>

namespace quorix::host {

// The text of a string the script engine handed over (g_malloc'd), as a std::string; the engine's copy is zeroed
// before it is freed, since a call's text carries passwords. A null pointer gives "".
std::string take_engine_text(char* text);

class CallArgs {
 public:
  CallArgs() = default;
  explicit CallArgs(JSCValue* object);  // takes a new reference
  CallArgs(const CallArgs& other);
  CallArgs& operator=(const CallArgs& other);
  ~CallArgs();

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
  JSCValue* property(const char* name) const;  // new reference or nullptr
  JSCValue* value_ = nullptr;
};

}  // namespace quorix::host
