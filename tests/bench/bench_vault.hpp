// What the command benchmarks share: a vault of generated logins, one call through the dispatcher, and the unit
// they are measured in, one bare Argon2id run at the costs of every new vault.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <span>
#include <string>
#include <string_view>

#include "commands/command_api.hpp"
#include "crypto/kdf.hpp"
#include "model/vault.hpp"

namespace quorix::bench {

using Clock = std::chrono::steady_clock;

inline constexpr std::string_view kPassword = "correct horse battery staple";

inline std::span<const std::uint8_t> password_bytes() {
  return {reinterpret_cast<const std::uint8_t*>(kPassword.data()), kPassword.size()};
}

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Deterministic text of a given length.
inline std::string text(std::uint64_t& seed, std::size_t length) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.@";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    out.push_back(kChars[(seed >> 33) % (sizeof kChars - 1)]);
  }
  return out;
}

// `count` logins of the mix a real vault has (a third filed in one of 20 folders, some notes, tags, custom
// fields and icons), always the same for the same count.
inline Vault login_vault(int count) {
  std::uint64_t seed = 11;
  Vault vault;
  for (int n = 0; n < 20; ++n) {
    vault.folders.push_back(Folder{Uuid::generate_v4(), std::nullopt, "folder " + std::to_string(n), "folder",
                                   UtcTime{1700000000, 0}, UtcTime{1700000000, 0}, n});
  }
  vault.entries.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    Entry e;
    e.id = Uuid::generate_v4();
    if (n % 3 == 0) e.folder_id = vault.folders[n % 20].id;
    e.title = text(seed, 14);
    e.username = text(seed, 10) + "@mail.test";
    e.password = text(seed, 20);
    e.url = "https://" + text(seed, 10) + ".test/login";
    if (n % 4 == 0) e.notes = text(seed, 40);
    if (n % 5 == 0) e.tags = {text(seed, 6)};
    if (n % 10 == 0) e.custom_fields = {CustomField{"pin", text(seed, 6), true}};
    if (n % 4 == 0) e.icon = "key";
    e.favorite = n % 7 == 0;
    e.created_at = UtcTime{1700000000 + n, 0};
    e.updated_at = UtcTime{1700500000 + n, 250000000};
    if (n % 2 == 1) e.last_used_at = e.updated_at;
    e.position = n;
    vault.entries.push_back(std::move(e));
  }
  return vault;
}

inline commands::Answer call(commands::Dispatcher& dispatcher, std::string_view command, std::string args) {
  std::promise<commands::Answer> answered;
  auto answer = answered.get_future();
  dispatcher.dispatch(command, std::move(args), [&](commands::Answer a) { answered.set_value(std::move(a)); });
  return answer.get();
}

inline std::string unlock_args() { return "{\"request\":{\"password\":\"" + std::string(kPassword) + "\"}}"; }

// One bare Argon2id run at the costs of every new vault.
inline double argon2id_seconds() {
  static const crypto::KdfParams costs = crypto::kdf_preset(crypto::kNewVaultKdfLevel).value();
  crypto::Salt salt{};
  const auto start = Clock::now();
  auto key = crypto::derive_master_key(password_bytes(), salt, costs);
  const double seconds = seconds_since(start);
  if (!key) std::abort();
  return seconds;
}

}  // namespace quorix::bench
