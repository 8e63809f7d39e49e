// A vault to run the item commands against, through the dispatcher as the page calls them.
//
// Each test file shares one data folder and one dispatcher. A test starts from a vault it prepares (written to
// vault.bin at the lowest key-derivation level, so that the many saves of a test run stay quick) and opens it as
// unlocking would; what a command saved is read back from the file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_api.hpp"
#include "commands/command_registry.hpp"
#include "crypto/storage_location.hpp"
#include "crypto/vault_store.hpp"
#include "model/record_codec.hpp"
#include "config/app_identity.hpp"
#include "model/vault.hpp"
#include "trace/logger.hpp"

namespace quorix::test_support {

inline constexpr std::string_view kTestPassword = "correct horse battery staple";

inline std::span<const std::uint8_t> password_bytes() {
  return {reinterpret_cast<const std::uint8_t*>(kTestPassword.data()), kTestPassword.size()};
}

// Opens vault.bin into the session the way unlocking does: the file's vault, the password, the file's level.
inline Result<void> open_vault_file(commands::CommandContext& context) {
  auto path = crypto::resolve_vault_path();
  if (!path) return fail(path.error());
  auto loaded = crypto::load_vault(*path, password_bytes());
  if (!loaded) return fail(loaded.error());
  auto guard = context.lock_session();
  if (!guard) return fail(guard.error());
  guard->replace(crypto::Session{std::move(loaded->vault), crypto::SecretBytes::from_text(kTestPassword),
                                 loaded->kdf_level});
  return {};
}

inline const commands::CommandEntry kOpenVaultFile[] = {
    {"open_vault_file", commands::command<open_vault_file>},
};

// A time that no command would write, to tell stored times from new ones.
inline UtcTime fixed_time(std::int64_t seconds = 1'700'000'000) { return UtcTime{seconds, 0}; }

inline Entry make_entry(std::string title, std::int32_t position = 0) {
  Entry entry;
  entry.id = Uuid::generate_v4();
  entry.title = std::move(title);
  entry.password = "pw-" + entry.title;
  entry.created_at = fixed_time();
  entry.updated_at = fixed_time();
  entry.position = position;
  return entry;
}

inline Folder make_folder(std::string name, std::int32_t position = 0) {
  Folder folder;
  folder.id = Uuid::generate_v4();
  folder.name = std::move(name);
  folder.created_at = fixed_time();
  folder.updated_at = fixed_time();
  folder.position = position;
  return folder;
}

inline Card make_card(std::string name) {
  Card card;
  card.id = Uuid::generate_v4();
  card.name = std::move(name);
  card.created_at = fixed_time();
  card.updated_at = fixed_time();
  return card;
}

class ItemVaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_root() = std::filesystem::temp_directory_path() /
                  ("quorix-items-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_suite()->name());
    std::filesystem::remove_all(data_root());
    ::setenv("APPDATA", data_root().c_str(), 1);
    trace::set_log_sink([](std::string_view line) {
      std::lock_guard hold(trace_mutex());
      trace_lines().emplace_back(line);
    });
    dispatcher() = std::make_unique<commands::Dispatcher>(commands::HostActions{}, kOpenVaultFile);
  }

  static void TearDownTestSuite() {
    dispatcher().reset();
    trace::set_log_sink({});
    std::filesystem::permissions(data_root(), std::filesystem::perms::owner_all);
    std::filesystem::remove_all(data_root());
  }

  // Starts the test from `vault`, written to the file and opened.
  void open(const Vault& vault) {
    ASSERT_TRUE(crypto::save_vault(crypto::resolve_vault_path().value(), vault, password_bytes(), 0));
    ASSERT_EQ(call("open_vault_file"), "{\"ok\":null}");
    take_trace();
  }

  // The trace lines written since the last look, without their time stamps.
  static std::vector<std::string> take_trace() {
    std::lock_guard hold(trace_mutex());
    std::vector<std::string> lines;
    for (const std::string& line : trace_lines()) {
      const auto message = line.find("] ");
      lines.push_back(line.substr(message == std::string::npos ? 0 : message + 2));
      if (!lines.back().empty() && lines.back().back() == '\n') lines.back().pop_back();
    }
    trace_lines().clear();
    return lines;
  }

  void SetUp() override { open(Vault{}); }

  // One call as the page makes it; the answer as the command driver writes it: {"ok":<JSON>} or {"err":"<text>"}.
  static std::string call(std::string_view command, std::string args = "{}") {
    return call_on(*dispatcher(), command, std::move(args));
  }

  static std::string call_on(commands::Dispatcher& on, std::string_view command, std::string args = "{}") {
    std::promise<commands::Answer> answered;
    auto answer = answered.get_future();
    on.dispatch(command, std::move(args), [&](commands::Answer a) { answered.set_value(std::move(a)); });
    const commands::Answer a = answer.get();
    return (a.ok ? "{\"ok\":" : "{\"err\":") + a.json + "}";
  }

  // The JSON of a successful answer; fails the test on an error.
  static std::string ok(std::string_view command, std::string args = "{}") {
    const std::string line = call(command, std::move(args));
    EXPECT_TRUE(line.starts_with("{\"ok\":")) << command << ": " << line;
    if (!line.starts_with("{\"ok\":")) return "null";
    return line.substr(6, line.size() - 7);
  }

  // The answer of a command that adds an item: the new id.
  static Uuid added(std::string_view command, std::string request_json) {
    const std::string id = ok(command, "{\"request\":" + std::move(request_json) + "}");
    auto parsed = json::decode<Uuid>(id);
    EXPECT_TRUE(parsed) << id;
    return parsed ? *parsed : Uuid{};
  }

  template <class T>
  static T decoded(const std::string& json_text) {
    auto value = json::decode<T>(json_text);
    EXPECT_TRUE(value) << json_text;
    return value ? std::move(*value) : T{};
  }

  // The vault as the last successful save left it on disk.
  static Vault stored() {
    auto loaded = crypto::load_vault(vault_path(), password_bytes());
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().to_string());
    return loaded ? std::move(loaded->vault) : Vault{};
  }

  static std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static std::filesystem::path vault_path() { return data_dir() / crypto::kVaultFileName; }
  static std::filesystem::path data_dir() { return data_root() / config::kAppIdentifier; }
  static std::filesystem::path attachments_dir() { return data_dir() / crypto::kAttachmentsDirName; }

  // Makes every save fail until the returned guard ends: the data folder is made read-only, and since that does
  // not stop a process with administrator rights, a folder is also put where the save's temporary file goes.
  struct SaveBlock {
    SaveBlock() {
      std::filesystem::create_directory(data_dir() / "vault.tmp");
      std::filesystem::permissions(data_dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    ~SaveBlock() {
      std::filesystem::permissions(data_dir(), std::filesystem::perms::owner_all);
      std::filesystem::remove(data_dir() / "vault.tmp");
    }
    SaveBlock(const SaveBlock&) = delete;
    SaveBlock& operator=(const SaveBlock&) = delete;
  };

 private:
  static std::vector<std::string>& trace_lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::mutex& trace_mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::filesystem::path& data_root() {
    static std::filesystem::path root;
    return root;
  }
  static std::unique_ptr<commands::Dispatcher>& dispatcher() {
    static std::unique_ptr<commands::Dispatcher> instance;
    return instance;
  }
};

// The id as the commands write it, for building request texts.
inline std::string quoted(const Uuid& id) { return "\"" + id.to_string() + "\""; }

}  // namespace quorix::test_support
