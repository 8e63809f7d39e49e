#include "commands/frame/answer_encoding.hpp"

namespace quorix::commands {
namespace {

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  json::append_escaped(out, text);
  out.push_back('"');
  return out;
}

}  // namespace

std::string error_to_text(const AppError& error) { return json_string(error.to_string()); }

Answer error_answer(const AppError& error) { return Answer{false, error_to_text(error)}; }

Answer argument_error_answer(std::string_view text) { return Answer{false, json_string(text)}; }

Answer unknown_command_answer(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return Answer{false, json_string(text)};
}

}  // namespace quorix::commands
