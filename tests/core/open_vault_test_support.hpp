// A dispatcher whose vault is already open: one login entry, the cheapest key-derivation level, no file yet. It
// spares the item-command tests a full vault creation for each case.
#pragma once

#include <array>
#include <chrono>
#include <future>

#include "commands/command_registry.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands::testing {

inline constexpr std::string_view kTestPassword = "correct horse battery staple";
inline const Uuid kTestEntryId = Uuid::parse("6f1c0c1e-9a3b-4d2e-8f00-0123456789ab").value();

// Opens a session in place of unlock: the vault holds the one entry above.
inline Answer open_test_vault(CommandContext& context, const CommandArguments&) {
  auto guard = context.lock_session();
  if (!guard) return error_answer(guard.error());
  crypto::Session session;
  Entry entry;
  entry.id = kTestEntryId;
  entry.title = "Mail";
  entry.created_at = entry.updated_at = UtcTime::now();
  session.vault.entries.push_back(std::move(entry));
  session.master_password = crypto::SecretBytes::from_text(kTestPassword);
  session.kdf_level = 0;
  guard->replace(std::move(session));
  return Answer{true, "null"};
}

inline constexpr std::array kOpenVaultCommands = {CommandEntry{"test_open_vault", &open_test_vault}};

class OpenVaultTest : public VaultCommandTest {
 protected:
  OpenVaultTest() { dispatcher = std::make_unique<Dispatcher>(HostActions{}, kOpenVaultCommands); }
  void SetUp() override { ASSERT_EQ(answer("test_open_vault"), R"({"ok":null})"); }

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
    auto loaded = crypto::load_vault(vault_path(), test::bytes(kTestPassword));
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
