// What the tests that run the command driver as a child process share: the vault they start from and the texts
// of the calls and answers they exchange with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "crypto_test_support.hpp"
#include "model/vault.hpp"
#include "store/vault_store.hpp"

namespace quorix::test_support {

inline constexpr std::string_view kDriverPassword = "correct horse battery staple";
// The answer of an unlock or a creation that opened the vault.
inline constexpr const char* kOk = "{\"ok\":{\"ok\":true}}";
inline constexpr const char* kInUse = "{\"err\":\"Vault is open in another process\"}";

inline std::string unlock_args(std::string_view password) {
  return "{\"request\":{\"password\":\"" + std::string(password) + "\"}}";
}
inline std::string add_entry_args(const std::string& title) { return "{\"request\":{\"title\":\"" + title + "\"}}"; }

// A vault with no entries in `folder` (made when missing), at the lowest key-derivation level so that the many
// unlocks and saves stay quick.
inline void make_vault(const std::filesystem::path& folder, std::string_view password) {
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(store::save_vault(folder / "vault.bin", Vault{}, test::bytes(password), 0));
}

// The entry titles of the vault in `folder`, which must open with `password`.
inline std::multiset<std::string> titles_in(const std::filesystem::path& folder, std::string_view password) {
  auto loaded = store::load_vault(folder / "vault.bin", test::bytes(password));
  EXPECT_TRUE(loaded) << folder << ": " << (loaded ? "" : loaded.error().to_string());
  std::multiset<std::string> titles;
  if (loaded) {
    for (const Entry& entry : loaded->vault.entries) titles.insert(entry.title);
  }
  return titles;
}

}  // namespace quorix::test_support
