#include "commands/frame/answer_encoding.hpp"

#include <cstring>

#include "crypto/secure_buffer.hpp"
#include "json/json_writer.hpp"

namespace quorix::commands {
namespace {

// Writes the escape of `c` ending just before `end`; answers where it begins.
char* escape_backwards(char* end, unsigned char c) {
  end -= json::kEscapeLength[c];
  json::write_escape(end, c);
  return end;
}

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  json::append_escaped(out, text);
  out.push_back('"');
  return out;
}

}  // namespace

std::string quoted_in_place(std::string text) {
  const std::size_t size = text.size();
  std::size_t growth = 0;
  for (const char c : text) {
    const std::size_t length = json::kEscapeLength[static_cast<unsigned char>(c)];
    growth += length - (length != 0);  // an escape takes its byte's place
  }
  const std::size_t quoted_size = size + growth + 2;
  if (quoted_size > text.capacity()) {
    std::string roomy;
    roomy.reserve(quoted_size);
    roomy.assign(text);
    crypto::wipe(text);
    text.swap(roomy);
  }
  text.resize(quoted_size);
  // From the end backwards, each byte lands at or after where it was read, so nothing is overwritten unread.
  char* const begin = text.data();
  char* out = begin + quoted_size - 1;
  *out = '"';
  const char* in = begin + size;
  while (in > begin) {
    const char* run_end = in;
    while (in > begin && json::kEscapeLength[static_cast<unsigned char>(in[-1])] == 0) --in;
    const std::size_t run = static_cast<std::size_t>(run_end - in);
    out -= run;
    std::memmove(out, in, run);
    if (in == begin) break;
    out = escape_backwards(out, static_cast<unsigned char>(*--in));
  }
  begin[0] = '"';
  return text;
}

std::string error_to_text(const AppError& error) { return json_string(error.to_string()); }

Answer error_answer(const AppError& error) { return Answer{false, error_to_text(error)}; }

Answer argument_error_answer(std::string_view text) { return Answer{false, json_string(text)}; }

Answer unknown_command_answer(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return Answer{false, json_string(text)};
}

}  // namespace quorix::commands
