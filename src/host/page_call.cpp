#include "host/page_call.hpp"

#include "json/json_reader.hpp"
#include "json/json_writer.hpp"

namespace quorix::host {
namespace {

constexpr std::string_view kTokenStart = R"({"token":")";
constexpr std::string_view kCmdStart = R"(","cmd":)";
constexpr std::string_view kArgsStart = R"(,"args":)";

// Where the JSON string starting at `at` (its opening quote) ends, just past its closing quote; npos when it
// does not end.
std::size_t string_end(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '"') return std::string_view::npos;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The bridge's own layout: the arguments' text is passed on as the page wrote it.
std::optional<PageCall> read_bridge_layout(std::string_view text) {
  if (!text.starts_with(kTokenStart) || !text.ends_with('}')) return std::nullopt;
  const std::size_t token_end = text.find('"', kTokenStart.size());
  if (token_end == std::string_view::npos || text.substr(token_end, kCmdStart.size()) != kCmdStart) return std::nullopt;
  const std::size_t cmd_at = token_end + kCmdStart.size();
  const std::size_t cmd_end = string_end(text, cmd_at);
  if (cmd_end == std::string_view::npos || text.substr(cmd_end, kArgsStart.size()) != kArgsStart) return std::nullopt;
  auto cmd = json::parse(text.substr(cmd_at, cmd_end - cmd_at));
  if (!cmd || !cmd->if_string()) return std::nullopt;

  PageCall call;
  call.token = std::string(text.substr(kTokenStart.size(), token_end - kTokenStart.size()));
  call.cmd = *cmd->if_string();
  const std::size_t args_at = cmd_end + kArgsStart.size();
  std::string_view args = text.substr(args_at, text.size() - 1 - args_at);
  auto args_value = json::parse(args);  // only to check it: a text the bridge wrote is whole JSON
  if (!args_value) return std::nullopt;
  call.args_json = args_value->if_object() ? std::string(args) : "{}";
  return call;
}

}  // namespace

std::optional<PageCall> read_page_call(std::string_view text) {
  if (auto call = read_bridge_layout(text)) return call;
  // Any other object (not from the bridge, which is refused for its token) is read member by member.
  auto message = json::parse(text);
  if (!message || !message->if_object()) return std::nullopt;
  auto text_of = [&](std::string_view key) {
    const json::Value* v = message->find(key);
    const std::string* s = v ? v->if_string() : nullptr;
    return s ? *s : std::string();
  };
  const json::Value* args = message->find("args");
  return PageCall{text_of("token"), text_of("cmd"), args && args->if_object() ? json::write_compact(*args) : "{}"};
}

}  // namespace quorix::host
