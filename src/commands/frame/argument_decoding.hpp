// Taking a command's JSON arguments out of the call's object, one key at a time, in the order the command
// declares them. Decoding checks form only: it never trims, bounds or rewrites a value and fills in no default.
// Every failure reaches the page as "invalid args `<key>` for command `<command>`: <reason>".
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "commands/frame/request_fields.hpp"
#include "json/json_value.hpp"

namespace quorix::commands {

// A decoded value, or the whole argument error text.
template <class T>
using Decoded = std::expected<T, std::string>;

// The call's arguments as one parsed JSON value. Only an object holds keys: arguments of any other shape (or
// text that is not JSON at all) hold none, so every required argument of the call is then missing. A key
// repeated in the call's text keeps its last value.
class CommandArguments {
 public:
  static CommandArguments parse(std::string_view json_text);
  explicit CommandArguments(json::Value value) : value_(std::move(value)) {}
  CommandArguments(CommandArguments&&) = default;
  CommandArguments& operator=(CommandArguments&&) = default;
  // Every text the arguments hold (passwords among them) is overwritten when they go, on every way out of a call.
  ~CommandArguments() { wipe(); }

  // The value under `key`, compared byte for byte; nullptr when absent.
  const json::Value* find(std::string_view key) const { return value_.find(key); }

 private:
  void wipe() noexcept;
  json::Value value_;
};

// "invalid args `<key>` for command `<command>`: <reason>"
std::string argument_error_text(std::string_view key, std::string_view command, std::string_view reason);

// The value under `key`, or the missing-key error text.
Decoded<const json::Value*> required_argument(const CommandArguments& args, std::string_view command,
                                              std::string_view key);

// A required argument of any type the codec reads: a record (object or array form), a UUID, a text.
template <class T>
Decoded<T> decode_argument(const CommandArguments& args, std::string_view command, std::string_view key) {
  auto value = required_argument(args, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  auto decoded = json::decode_value<T>(**value);
  if (!decoded) return std::unexpected(argument_error_text(key, command, decoded.error().message));
  return std::move(*decoded);
}

// For the one record that may be left out: absent and null both give no record.
template <class Record>
Decoded<std::optional<Record>> decode_optional_record_argument(const CommandArguments& args,
                                                               std::string_view command, std::string_view key) {
  const json::Value* value = args.find(key);
  if (value == nullptr || value->is_null()) return std::optional<Record>{};
  auto record = json::decode_value<Record>(*value);
  if (!record) return std::unexpected(argument_error_text(key, command, record.error().message));
  return std::optional<Record>(std::move(*record));
}

}  // namespace quorix::commands
