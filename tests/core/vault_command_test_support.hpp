// A dispatcher whose data folder is a fresh temporary folder (named by APPDATA for the length of the test), and
// small helpers to call it and to look at what it left on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_api.hpp"
#include "crypto_test_support.hpp"
#include "model/record_codec.hpp"
#include "dispatcher_test_support.hpp"
#include "trace/logger.hpp"

namespace quorix::commands::testing {

// APPDATA pointed at a folder for the life of the object, then restored.
class ScopedAppdata {
 public:
  explicit ScopedAppdata(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("APPDATA")) saved_ = old;
    ::setenv("APPDATA", dir.c_str(), 1);
  }
  ScopedAppdata(const ScopedAppdata&) = delete;
  ScopedAppdata& operator=(const ScopedAppdata&) = delete;
  ~ScopedAppdata() {
    if (saved_) ::setenv("APPDATA", saved_->c_str(), 1);
    else ::unsetenv("APPDATA");
  }

 private:
  std::optional<std::string> saved_;
};

// The JSON string form of a text, for building arguments.
inline std::string json_text(std::string_view text) { return json::encode_compact(std::string(text)); }

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Answers as the command driver writes them, for the tables of cases.
namespace answers {
inline constexpr const char* kOk = "{\"ok\":{\"ok\":true}}";  // OkResponse
inline constexpr const char* kNull = "{\"ok\":null}";
inline constexpr const char* kTrue = "{\"ok\":true}";
inline constexpr const char* kFalse = "{\"ok\":false}";
inline constexpr const char* kLocked = "{\"err\":\"Vault is locked\"}";
inline constexpr const char* kInvalid = "{\"err\":\"Invalid password\"}";
}  // namespace answers

// The messages of the log lines written while it lives (from any thread), instead of standard output.
class CapturedTrace {
 public:
  CapturedTrace() {
    previous_ = trace::set_log_sink([this](std::string_view line) {
      const std::lock_guard hold(mutex_);
      // "[date][time][target][LEVEL] message\n": keep the message.
      const auto start = line.find("] ");
      lines_.emplace_back(line.substr(start + 2, line.size() - start - 3));
    });
  }
  CapturedTrace(const CapturedTrace&) = delete;
  CapturedTrace& operator=(const CapturedTrace&) = delete;
  ~CapturedTrace() { trace::set_log_sink(std::move(previous_)); }

  // The messages so far, and forgets them.
  std::vector<std::string> take() {
    const std::lock_guard hold(mutex_);
    return std::exchange(lines_, {});
  }

 private:
  trace::LogSink previous_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class VaultCommandTest : public ::testing::Test {
 protected:
  test::TempDir root;
  ScopedAppdata appdata{root.path()};
  CapturedTrace trace;
  std::unique_ptr<Dispatcher> dispatcher = std::make_unique<Dispatcher>(HostActions{});

  // The vault's one argument record: {"request":{"password":…}}.
  static std::string password_request(std::string_view password) {
    return "{\"request\":{\"password\":" + json_text(password) + "}}";
  }
  void create_vault(std::string_view password) {
    ASSERT_EQ(answer("create_vault", password_request(password)), "{\"ok\":{\"ok\":true}}");
  }

  Answer run(std::string_view name, std::string args_json = "{}") {
    return testing::call(*dispatcher, name, std::move(args_json));
  }
  // The answer as the command driver writes it: {"ok":…} or {"err":…}.
  std::string answer(std::string_view name, std::string args_json = "{}") {
    const Answer a = run(name, std::move(args_json));
    return (a.ok ? "{\"ok\":" : "{\"err\":") + a.json + "}";
  }

  std::filesystem::path data_dir() const { return root.path() / "com.quorix.app"; }
  std::filesystem::path vault_path() const { return data_dir() / "vault.bin"; }
};

}  // namespace quorix::commands::testing
