// Turning what a command gives back into the answer the page receives: compact JSON on success, the error's
// display text as a JSON string on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_api.hpp"
#include "model/app_error.hpp"
#include "model/record_codec.hpp"

namespace quorix::commands {

// The display text of `error` as a JSON string value, e.g. "\"Vault is locked\"".
std::string error_to_text(const AppError& error);

Answer error_answer(const AppError& error);
// A call whose arguments did not decode; the text has no error-type prefix.
Answer argument_error_answer(std::string_view text);
// "Command {name} not found", the name exactly as sent.
Answer unknown_command_answer(std::string_view name);

// `text` as a JSON string value (escaped as json::append_escaped does, between quotation marks), made in text's
// own buffer when its spare capacity has room for the escapes; otherwise it moves once into a buffer of the
// exact size, and the old one is wiped first, since the text may hold secrets.
std::string quoted_in_place(std::string text);

// The compact JSON text of a successful answer: a boolean, a text, an identifier, a count, a result record, an
// item or null, or a list of any of these; the codec writes each from its type (a record from its field table).
template <class T>
std::string encode_answer(const T& value) {
  return json::encode_compact(value);
}

}  // namespace quorix::commands
