#include "driver_line.hpp"

#include "json/json_reader.hpp"
#include "json/json_writer.hpp"

namespace quorix::command_driver {

std::expected<DriverCall, std::string> parse_driver_line(std::string_view line) {
  auto parsed = json::parse(line);
  if (!parsed) return std::unexpected("invalid driver line: " + parsed.error().message);
  const json::Value* name = parsed->find("cmd");
  if (name == nullptr || name->if_string() == nullptr) {
    return std::unexpected(std::string("invalid driver line: expected {\"cmd\":\"<name>\",\"args\":{...}}"));
  }
  const json::Value* args = parsed->find("args");
  return DriverCall{*name->if_string(), args == nullptr ? std::string("{}") : json::write_compact(*args)};
}

std::string driver_answer_line(const commands::Answer& answer) {
  return (answer.ok ? "{\"ok\":" : "{\"err\":") + answer.json + "}";
}

std::string driver_error_line(std::string_view text) {
  std::string line = "{\"err\":\"";
  json::append_escaped(line, text);
  line += "\"}";
  return line;
}

}  // namespace quorix::command_driver
