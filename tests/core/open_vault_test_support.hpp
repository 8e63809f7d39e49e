// A dispatcher with an open vault: one login entry, written at the cheapest key-derivation level (so the many saves
// of a test stay quick) and opened with `unlock`.
#pragma once

#include <chrono>
#include <future>

#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands::testing {

inline constexpr std::string_view kTestPassword = "correct horse battery staple";
inline const Uuid kTestEntryId = Uuid::parse("6f1c0c1e-9a3b-4d2e-8f00-0123456789ab").value();

class OpenVaultTest : public VaultCommandTest {
 protected:
  void SetUp() override {
    Vault vault;
    Entry entry;
    entry.id = kTestEntryId;
    entry.title = "Mail";
    entry.created_at = entry.updated_at = UtcTime::now();
    vault.entries.push_back(std::move(entry));
    ASSERT_TRUE(store::save_vault(store::resolve_vault_path().value(), vault, test::bytes(kTestPassword), 0));
    ASSERT_EQ(answer("unlock", R"({"request":{"password":")" + std::string(kTestPassword) + "\"}}"),
              R"({"ok":{"ok":true}})");
  }

  // Like answer(), but a call that has not answered within `limit` fails the test instead of hanging it.
  std::string answer_within(std::chrono::seconds limit, std::string_view name, std::string args_json) {
    auto answered = std::make_shared<std::promise<Answer>>();
    auto future = answered->get_future();
    dispatcher->dispatch(name, std::move(args_json), [answered](Answer a) { answered->set_value(std::move(a)); });
    if (future.wait_for(limit) != std::future_status::ready) return "no answer in time";
    const Answer a = future.get();
    return (a.ok ? "{\"ok\":" : "{\"err\":") + a.json + "}";
  }

  // The vault as it is now on disk, opened with the test password.
  Vault saved_vault() {
    auto loaded = store::load_vault(vault_path(), test::bytes(kTestPassword));
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().to_string());
    return loaded ? std::move(loaded->vault) : Vault{};
  }
};

// The text of a JSON string answer such as {"ok":"…"} (no escapes expected inside).
inline std::string ok_text(const std::string& answer) {
  const std::string prefix = "{\"ok\":\"";
  if (answer.rfind(prefix, 0) != 0 || answer.size() < prefix.size() + 2) return {};
  return answer.substr(prefix.size(), answer.size() - prefix.size() - 2);
}

}  // namespace quorix::commands::testing
