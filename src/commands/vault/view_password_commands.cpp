/*
 * Sets, removes and checks the view password, of which the vault settings keep only a hash.
 * Setting and removing run inside change_vault and checking inside read_vault, so each works on
 * the open session handed to its callback.
 */
#include "commands/vault/view_password_commands.hpp"

#include "commands/vault/password_rules.hpp"
#include "crypto/view_password_hash.hpp"

namespace quorix::commands {

Result<void> cmd_set_view_password(CommandContext& context, SetViewPasswordRequest request) {
  // The guards stand before the first check, so the early returns below wipe all three passwords
  // too.
  const WipeOnExit wipe_current(request.current_password);
  const WipeOnExit wipe_new(request.new_password);
  const WipeOnExit wipe_confirm(request.confirm_password);
  // Counted in bytes: three characters of two bytes each make 6 and pass.
  if (request.new_password.size() < kViewPasswordMinBytes) {
    return fail(AppError::serialization("Password to reveal must be at least 6 characters"));
  }
  if (request.new_password != request.confirm_password) return fail(AppError::serialization("Passwords do not match"));

  return context.change_vault([&](store::Session& session) -> Result<void> {
    VaultSettings& settings = session.vault.settings;
    // While no view password is set, a current password that was given anyway is ignored.
    if (settings.view_password_hash) {
      if (!request.current_password) {
        return fail(AppError::serialization("Current password is required to change it"));
      }
      // A stored hash that cannot even be read matches nothing; the reason is not told.
      auto matches = crypto::verify_password_hash(password_bytes(*request.current_password), *settings.view_password_hash);
      if (!matches || !*matches) return fail(AppError::invalid_password());
    }
    // Compared here as plain bytes, because after this only the hash of the new password is kept.
    if (session.master_password.equals(password_bytes(request.new_password))) {
      return fail(AppError::serialization("Password to reveal must be different from your master password"));
    }
    // Hashed into a local first: if hashing fails, the stored hash is still the old one.
    auto hash = crypto::hash_view_password(password_bytes(request.new_password));
    if (!hash) return fail(std::move(hash.error()));
    settings.view_password_hash = std::move(*hash);
    return {};
  });
}

Result<void> cmd_remove_view_password(CommandContext& context) {
  // Saved even when there was nothing to remove.
  return context.change_vault([](store::Session& session) -> Result<void> {
    // Resetting an empty optional does nothing, so removing twice is no error here.
    session.vault.settings.view_password_hash.reset();
    return {};
  });
}

Result<bool> cmd_verify_view_password(CommandContext& context, VerifyViewPasswordRequest request) {
  const WipeOnExit wipe_request(request.password);
  return context.read_vault([&](const store::Session& session) -> Result<bool> {
    const auto& stored = session.vault.settings.view_password_hash;
    // With no view password set the answer is false, the same as for a wrong one;
    // has_view_password in the settings response tells the two apart.
    if (!stored) return false;
    auto matches = crypto::verify_password_hash(password_bytes(request.password), *stored);
    if (!matches) return fail(AppError::invalid_password());  // not a PHC string: it can match nothing
    return *matches;
  });
}

}  // namespace quorix::commands
