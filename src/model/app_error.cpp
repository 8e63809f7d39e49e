/*
 * Turns an error into display text by appending a phrase chosen by kind to the caller's buffer;
 * to_string does the same on an empty one. Kinds without a detail return inside the switch, the
 * rest leave it for the shared append.
 */
#include "model/app_error.hpp"

namespace quorix {

void AppError::format_to(std::string& out) const {
  // There is no default case: a kind added without one would show as its bare detail.
  switch (kind) {
    case AppErrorKind::VaultLocked: out += "Vault is locked"; return;
    case AppErrorKind::NotFound: out += "Item not found"; return;
    case AppErrorKind::MutexPoisoned: out += "Mutex poison error"; return;
    // Breaks instead of returning, so detail "bad key" gives "Serialization error: bad key".
    case AppErrorKind::Serialization: out += "Serialization error: "; break;
    case AppErrorKind::NotImplemented: out += "Not implemented: "; break;
    case AppErrorKind::InvalidPassword: out += "Invalid password"; return;
    case AppErrorKind::VaultCorrupted: out += "Vault corrupted or tampered"; return;
    case AppErrorKind::UnsupportedVersion: out += "Unsupported vault version"; return;
    case AppErrorKind::LegacyVaultFile:
      out += "Vault file is from an older version. Delete it and create a new vault.";
      return;
    case AppErrorKind::Crypto: out += "Crypto error: "; break;
    case AppErrorKind::VaultInUse: out += "Vault is open in another process"; return;
  }
  out += detail;
}

std::string AppError::to_string() const {
  std::string out;
  format_to(out);
  return out;
}

}  // namespace quorix
