/*
 * Compares the display text of application errors with fixed strings, covering both the errors
 * without a detail and those that append one after a prefix.
 */
#include "model/app_error.hpp"

#include <gtest/gtest.h>

namespace quorix {
namespace {

struct DisplayCase {
  AppError error;
  const char* text;
};

// An empty detail still leaves the prefix with its colon and trailing space. Quotes, backslashes
// and line breaks in a detail come through unescaped, so escaping is left to whoever writes the
// text into JSON.
TEST(AppError, DisplaysItsFixedText) {
  const DisplayCase cases[] = {
      {AppError::vault_locked(), "Vault is locked"},
      {AppError::not_found(), "Item not found"},
      {AppError::mutex_poisoned(), "Mutex poison error"},
      {AppError::serialization("Title too long"), "Serialization error: Title too long"},
      {AppError::not_implemented("No vault found. Create one first."),
       "Not implemented: No vault found. Create one first."},
      {AppError::invalid_password(), "Invalid password"},
      {AppError::vault_corrupted(), "Vault corrupted or tampered"},
      {AppError::unsupported_version(), "Unsupported vault version"},
      {AppError::legacy_vault_file(), "Vault file is from an older version. Delete it and create a new vault."},
      {AppError::crypto("decryption failed"), "Crypto error: decryption failed"},
      {AppError::vault_in_use(), "Vault is open in another process"},
      {AppError::serialization(""), "Serialization error: "},
      {AppError::crypto("a \"quoted\" \\ line\nbreak"), "Crypto error: a \"quoted\" \\ line\nbreak"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
  // The length is pinned as well: 36 characters, a space and 33 more.
  EXPECT_EQ(AppError::legacy_vault_file().to_string().size(), 70u);
}

}  // namespace
}  // namespace quorix
