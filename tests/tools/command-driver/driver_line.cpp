/*
 * Turns raw descriptor input into driver calls and answers back into output lines.
 * LineReader::next gathers chunks in pending_ and cuts one line off per call; parse_driver_line
 * splits that line into a command and its arguments, and write_line sends the reply. Input read
 * past the current line waits in pending_, so a second reader on the same descriptor would miss
 * it.
 */
#include "driver_line.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>

#include "crypto/secure_buffer.hpp"
#include "json/json_reader.hpp"
#include "json/json_writer.hpp"

namespace quorix::command_driver {
namespace {

void wipe_chars(char* text, std::size_t size) noexcept {
  crypto::wipe(std::span(reinterpret_cast<std::uint8_t*>(text), size));
}

}  // namespace

LineReader::~LineReader() { crypto::wipe(pending_); }

bool LineReader::next(std::string& line) {
  for (;;) {
    if (const auto end = pending_.find('\n', searched_); end != std::string::npos) {
      searched_ = 0;
      line.assign(pending_, 0, end);
      // The rest moves to the front; the bytes it leaves behind are zeroed, the handed-out line with them.
      const std::size_t had = pending_.size();
      wipe_chars(pending_.data(), end + 1);
      pending_.erase(0, end + 1);
      const std::size_t kept = pending_.size();
      // Growing back to the old size writes zeros over the tail that erase left, within the
      // existing capacity. With "ab\ncd", had is 5 and kept is 2, so three bytes are zeroed.
      pending_.resize(had, '\0');
      pending_.resize(kept);
      return true;
    }
    char chunk[65536];
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A read error other than EINTR ends the input just as end of file does; an unfinished line is
    // still handed out first.
    if (got <= 0) {
      if (pending_.empty()) return false;
      line = pending_;
      crypto::wipe(pending_);
      searched_ = 0;
      return true;
    }
    // Set before the append, so the next search starts at the first new byte.
    searched_ = pending_.size();
    pending_.append(chunk, static_cast<std::size_t>(got));
    wipe_chars(chunk, static_cast<std::size_t>(got));
  }
}

void write_line(int fd, std::string_view line) {
  for (std::string_view left = line; !left.empty();) {
    const ssize_t put = ::write(fd, left.data(), left.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // the reader is gone
    left.remove_prefix(static_cast<std::size_t>(put));
  }
  while (::write(fd, "\n", 1) < 0 && errno == EINTR) {
  }
}

std::expected<DriverCall, std::string> parse_driver_line(std::string_view line) {
  auto parsed = json::parse(line);
  if (!parsed) return std::unexpected("invalid driver line: " + parsed.error().message);
  const json::Value* name = parsed->find("cmd");
  if (name == nullptr || name->if_string() == nullptr) {
    return std::unexpected(std::string("invalid driver line: expected {\"cmd\":\"<name>\",\"args\":{...}}"));
  }
  const json::Value* args = parsed->find("args");
  // Any JSON value is accepted as args, not just an object.
  return DriverCall{*name->if_string(), args == nullptr ? std::string("{}") : json::write_compact(*args)};
}

std::string driver_answer_line(const commands::Answer& answer) {
  // The json goes in unescaped, so it must already be valid JSON, even for an error.
  return (answer.ok ? "{\"ok\":" : "{\"err\":") + answer.json + "}";
}

std::string driver_error_line(std::string_view text) {
  std::string line = "{\"err\":\"";
  json::append_escaped(line, text);
  line += "\"}";
  return line;
}

}  // namespace quorix::command_driver
