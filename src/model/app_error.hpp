// The one error type of the core. Its display texts are what the page sees of a failure, so they are fixed.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace quorix {

enum class AppErrorKind {
  VaultLocked,
  NotFound,
  MutexPoisoned,
  Serialization,
  NotImplemented,
  InvalidPassword,
  VaultCorrupted,
  UnsupportedVersion,
  LegacyVaultFile,
  Crypto,
  VaultInUse,
};

struct AppError {
  AppErrorKind kind;
  std::string detail;  // only Serialization, NotImplemented and Crypto carry one

  static AppError vault_locked() { return {AppErrorKind::VaultLocked, {}}; }
  static AppError not_found() { return {AppErrorKind::NotFound, {}}; }
  static AppError mutex_poisoned() { return {AppErrorKind::MutexPoisoned, {}}; }
  static AppError serialization(std::string d) { return {AppErrorKind::Serialization, std::move(d)}; }
  static AppError not_implemented(std::string d) { return {AppErrorKind::NotImplemented, std::move(d)}; }
  static AppError invalid_password() { return {AppErrorKind::InvalidPassword, {}}; }
  static AppError vault_corrupted() { return {AppErrorKind::VaultCorrupted, {}}; }
  static AppError unsupported_version() { return {AppErrorKind::UnsupportedVersion, {}}; }
  static AppError legacy_vault_file() { return {AppErrorKind::LegacyVaultFile, {}}; }
  static AppError crypto(std::string d) { return {AppErrorKind::Crypto, std::move(d)}; }
  // Another process holds the data folder (it has the vault open there).
  static AppError vault_in_use() { return {AppErrorKind::VaultInUse, {}}; }

  // Appends the display text to `out`.
  void format_to(std::string& out) const;
  // The display text, e.g. "Vault is locked" or "Serialization error: <detail>".
  std::string to_string() const;

  friend bool operator==(const AppError&, const AppError&) = default;
};

template <class T>
using Result = std::expected<T, AppError>;

// Shorthand for returning an error from a function that yields Result<T>.
inline std::unexpected<AppError> fail(AppError e) { return std::unexpected(std::move(e)); }

}  // namespace quorix
