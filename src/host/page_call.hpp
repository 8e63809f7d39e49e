// One call as the page's bridge (bridge.js) sends it: {"token":"<hex>","cmd":<JSON string>,"args":<JSON>}, in
// that order, its arguments' text taken as the page wrote it. The host reads it itself rather than through the
// script engine's JSON parser: the engine's strings (the parsed members, the arguments written out again for the
// dispatcher, their conversions) are freed without being wiped and outlive the call, and a call's arguments carry
// passwords. Plain C++ (no toolkit), so it is tested with the core.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorix::host {

struct PageCall {
  std::string token;
  std::string cmd;
  // The arguments' JSON text as the page wrote it; "{}" when they are not an object.
  std::string args_json;
};

// The call in `text`: the bridge's layout, or any JSON object (whose members may be missing: "" and "{}"); nothing
// for any other text.
std::optional<PageCall> read_page_call(std::string_view text);

}  // namespace quorix::host
