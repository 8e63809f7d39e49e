// How a command is declared: its JSON arguments, in the order it takes them, and its body.
//
//   Result<std::string> cmd_generate_password(CommandContext&, GeneratePasswordRequest request);
//   {"generate_password", command<cmd_generate_password, Request<GeneratePasswordRequest>>},
//
// The frame decodes every argument first (the first failure answers the call and the body never runs), calls the
// body with the decoded values, and encodes what the body returns as the answer; an AppError becomes its display
// text as a JSON string. A body returns Result<void> for a null answer, or Result<T> for any T that
// encode_answer() knows (booleans, texts, identifiers, counts, result records, items, lists).
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "commands/command_api.hpp"
#include "commands/frame/answer_encoding.hpp"
#include "commands/frame/argument_decoding.hpp"
#include "commands/frame/command_context.hpp"
#include "store/record_wipe.hpp"

namespace quorix::commands {

// Runs one command inside a task: decodes, calls the body, answers.
using CommandRunner = Answer (*)(CommandContext&, const CommandArguments&);

struct CommandEntry {
  std::string_view name;
  CommandRunner run;
};

// Argument declarations. Each names its key and the type the body receives.
template <class Record>
struct Request {  // required record under "request"
  using type = Record;
  static constexpr std::string_view key = "request";
  static Decoded<type> decode(const CommandArguments& args, std::string_view command) {
    return decode_argument<Record>(args, command, key);
  }
};

template <class Record>
struct OptionalRequest {  // record under "request" that may be absent or null
  using type = std::optional<Record>;
  static constexpr std::string_view key = "request";
  static Decoded<type> decode(const CommandArguments& args, std::string_view command) {
    return decode_optional_record_argument<Record>(args, command, key);
  }
};

struct IdArgument {  // UUID under "id"
  using type = Uuid;
  static constexpr std::string_view key = "id";
  static Decoded<type> decode(const CommandArguments& args, std::string_view command) {
    return decode_argument<Uuid>(args, command, key);
  }
};

template <const std::string_view& Key>
struct TextArgument {  // text under Key
  using type = std::string;
  static constexpr std::string_view key = Key;
  static Decoded<type> decode(const CommandArguments& args, std::string_view command) {
    return decode_argument<std::string>(args, command, key);
  }
};

template <const std::string_view& Key>
struct TextViewArgument {  // text under Key, read where the call's arguments hold it, for a text too large to copy
  using type = std::string_view;
  static constexpr std::string_view key = Key;
  static Decoded<type> decode(const CommandArguments& args, std::string_view command) {
    auto value = required_argument(args, command, key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (const std::string* text = (*value)->if_string()) return std::string_view(*text);
    // Anything but a text is refused in the words a copied text argument uses.
    return std::unexpected(TextArgument<Key>::decode(args, command).error());
  }
};

inline constexpr std::string_view kPathKey = "path";
inline constexpr std::string_view kContentsKey = "contents";
inline constexpr std::string_view kDataKey = "data";
using PathArgument = TextArgument<kPathKey>;
using ContentsArgument = TextArgument<kContentsKey>;
// The import's whole document: the arguments keep it for the length of the call, and wipe it when they go.
using DataArgument = TextViewArgument<kDataKey>;

namespace detail {

// Decodes the arguments in declaration order; the first failure is the call's answer.
template <class... Args>
Decoded<std::tuple<typename Args::type...>> decode_arguments(const CommandArguments& args,
                                                                          std::string_view command) {
  std::tuple<std::optional<typename Args::type>...> slots;
  std::string failure;
  const bool decoded = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ([&] {
      auto value = Args::decode(args, command);
      if (!value) {
        failure = std::move(value.error());
        return false;
      }
      std::get<I>(slots).emplace(std::move(*value));
      return true;
    }() && ...);
  }(std::index_sequence_for<Args...>{});
  if (!decoded) return std::unexpected(std::move(failure));
  return std::apply([](auto&... slot) { return std::tuple<typename Args::type...>(std::move(*slot)...); }, slots);
}

template <class T>
Answer answer_from(Result<T>&& result) {
  if (!result) return error_answer(result.error());
  if constexpr (std::is_void_v<T>) {
    return Answer{true, "null"};
  } else {
    return Answer{true, encode_answer(*result)};
  }
}

}  // namespace detail

template <auto Body, class... Args>
Answer run_command(CommandContext& context, const CommandArguments& args) {
  auto decoded = detail::decode_arguments<Args...>(args, context.command());
  if (!decoded) return argument_error_answer(decoded.error());
  // The body's guard (if it took the lock) is gone once the body returns: the answer is encoded unlocked.
  auto result = std::apply([&](auto&... value) { return Body(context, std::move(value)...); }, *decoded);
  // What the body left of its arguments (a moved-from text keeps its short contents in place) goes too.
  std::apply([](auto&... value) { (store::wipe_contents(value), ...); }, *decoded);
  Answer answer = detail::answer_from(std::move(result));
  if constexpr (!std::is_void_v<typename decltype(result)::value_type>) {
    if (result) store::wipe_contents(*result);
  }
  return answer;
}

template <auto Body, class... Args>
inline constexpr CommandRunner command = &run_command<Body, Args...>;

}  // namespace quorix::commands
