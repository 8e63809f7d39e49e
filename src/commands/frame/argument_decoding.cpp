/*
 * Parses a call's arguments, looks up required keys and words the errors that the decoding
 * templates return.
 */
#include "commands/frame/argument_decoding.hpp"

#include "store/record_wipe.hpp"

#include "json/json_reader.hpp"

namespace quorix::commands {

void CommandArguments::wipe() noexcept { store::wipe_value(value_); }

CommandArguments CommandArguments::parse(std::string_view json_text) {
  // Text that is not JSON holds no keys, like any other arguments that are not an object.
  CommandArguments args{json::Value()};
  // On a parse failure the value stays null, so the error surfaces later, as a missing key.
  if (auto value = json::parse(json_text)) args.value_ = std::move(*value);
  return args;
}

std::string argument_error_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// The pointer leads into `args` and is good only while that object lives unmoved. A key holding
// null counts as present. Without `id`, command `x` answers "invalid args `id` for command `x`:
// command x missing required key id".
Decoded<const json::Value*> required_argument(const CommandArguments& args, std::string_view command,
                                              std::string_view key) {
  const json::Value* value = args.find(key);
  if (value != nullptr) return value;
  std::string reason = "command ";
  reason.append(command).append(" missing required key ").append(key);
  return std::unexpected(argument_error_text(key, command, reason));
}

}  // namespace quorix::commands
