// A vault to run the item commands against, through the command driver as the page's calls arrive.
//
// Each test file shares one data folder and one driver process. A test starts from a vault it prepares, written
// to vault.bin at the lowest key-derivation level (so that the many saves of a test run stay quick) and opened
// with `unlock`; what a command saved is read back from the file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/fault_injection.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "model/record_codec.hpp"
#include "model/vault.hpp"

namespace quorix::test_support {

inline constexpr std::string_view kTestPassword = "correct horse battery staple";

inline std::span<const std::uint8_t> password_bytes() {
  return {reinterpret_cast<const std::uint8_t*>(kTestPassword.data()), kTestPassword.size()};
}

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
    // This process writes and reads vault.bin itself, in the same data folder as the driver.
    ::setenv("APPDATA", data_root().c_str(), 1);
    driver() = std::make_unique<DriverProcess>(data_root());
  }

  static void TearDownTestSuite() {
    driver().reset();
    std::filesystem::remove_all(data_root());
  }

  // Starts the test from `vault`, written to the file and opened.
  void open(const Vault& vault) {
    ASSERT_TRUE(store::save_vault(store::resolve_vault_path().value(), vault, password_bytes(), 0));
    ASSERT_EQ(call("unlock", "{\"request\":{\"password\":\"" + std::string(kTestPassword) + "\"}}"),
              "{\"ok\":{\"ok\":true}}");
    take_trace();
  }

  // The trace lines the driver wrote since the last look, without their time stamps.
  static std::vector<std::string> take_trace() { return driver()->take_trace(); }

  void SetUp() override { open(Vault{}); }

  // One call as the page makes it; the answer as the command driver writes it: {"ok":<JSON>} or {"err":"<text>"}.
  static std::string call(std::string_view command, std::string args = "{}") { return driver()->call(command, args); }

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
    auto loaded = store::load_vault(vault_path(), password_bytes());
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().to_string());
    return loaded ? std::move(loaded->vault) : Vault{};
  }

  static std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static std::filesystem::path vault_path() { return data_dir() / store::kVaultFileName; }
  static std::filesystem::path data_dir() { return data_root() / config::kAppIdentifier; }
  static std::filesystem::path attachments_dir() { return data_dir() / store::kAttachmentsDirName; }

  // Makes every save fail while it lives: the data folder is mounted read-only (fault injection from the
  // outside; a test that uses it starts with QUORIX_SKIP_WITHOUT_MOUNTS()).
  struct SaveBlock {
    SaveBlock() { EXPECT_TRUE(mount.ok()); }
    test::ScopedMount mount = test::ScopedMount::bind(data_dir(), true);
  };

 private:
  static std::filesystem::path& data_root() {
    static std::filesystem::path root;
    return root;
  }
  static std::unique_ptr<DriverProcess>& driver() {
    static std::unique_ptr<DriverProcess> instance;
    return instance;
  }
};

// The id as the commands write it, for building request texts.
inline std::string quoted(const Uuid& id) { return "\"" + id.to_string() + "\""; }

}  // namespace quorix::test_support
