/*
 * Builds JSON text by hand; each function returns one complete value that can be placed inside a
 * larger one.
 */
#include "host/json_text.hpp"

#include <cmath>
#include <cstdio>

namespace quorix::host {

std::string json_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char ch : text) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
    // escaped as control characters.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_number(double value) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) return "null";
  // Below 1e15 the cast to long long cannot overflow, and 3.0 is written as 3.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char buf[32];
  // Seventeen significant digits let a double be read back exactly, so 0.1 becomes
  // 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

std::string json_string_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out.push_back(',');
    out += json_quote(items[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace quorix::host
