// A dispatcher whose data folder is a fresh temporary folder (named by APPDATA for the length of the test), and
// small helpers to call it and to look at what it left on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_api.hpp"
#include "crypto_test_support.hpp"
#include "dispatcher_test_support.hpp"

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

// The JSON string form of a text, for building arguments and reading answers (the texts used in tests need
// no escapes beyond the quotation mark and the backslash).
inline std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class VaultCommandTest : public ::testing::Test {
 protected:
  test::TempDir root;
  ScopedAppdata appdata{root.path()};
  std::unique_ptr<Dispatcher> dispatcher = std::make_unique<Dispatcher>(HostActions{});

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
