// Small helpers that write the JSON answers of the host modules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorix::host {

// `text` as a JSON string literal (UTF-8 passed through, control characters and quotes escaped).
std::string json_quote(std::string_view text);
std::string json_bool(bool value);
std::string json_number(double value);
std::string json_string_list(const std::vector<std::string>& items);

}  // namespace quorix::host
