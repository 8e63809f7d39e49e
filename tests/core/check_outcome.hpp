// Helpers for tests of field checks: a check's outcome as one comparable text.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "model/app_error.hpp"

namespace quorix::test_support {

// The value a check gives, "ok" for a check without a value, "<none>" for an absent value, or "error: " and the
// error's display text.
template <class T>
std::string outcome(const Result<T>& r) {
  if (!r) return "error: " + r.error().to_string();
  if constexpr (std::is_same_v<T, std::string>) return *r;
  else if constexpr (std::is_same_v<T, std::optional<std::string>>) return r->value_or("<none>");
  else return "ok";
}

struct TextCase {
  std::string input;
  std::string expected;
};

}  // namespace quorix::test_support
