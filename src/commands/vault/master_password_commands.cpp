#include "commands/vault/master_password_commands.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/vault/password_rules.hpp"
#include "store/attachment_key.hpp"
#include "store/data_folder_lock.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {
namespace {

// Deletes the vault file (only `vault.bin`: the attachments and a leftover temporary file stay). Nothing there is
// not an error. Whatever is at the name is removed itself; a link is not followed.
Result<void> delete_vault_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  if (::unlink(path.c_str()) != 0) return fail(crypto::os_error(errno));
  return {};
}

// Seals every attachment file again under the key `new_password` gives, as `.new` files beside the old ones.
// A vault without attachments, or without a usable salt (then no file opens under any key), has nothing to do.
Result<StagedAttachmentRekey> stage_attachments_for(const crypto::Session& session, std::string_view new_password) {
  if (session.vault.attachments.empty()) return StagedAttachmentRekey{};
  const auto& salt = session.vault.settings.attachment_salt;
  if (!salt || salt->size() != crypto::kSaltSize) return StagedAttachmentRekey{};
  auto old_key = crypto::derive_attachment_key(session);
  if (!old_key) return fail(std::move(old_key.error()));
  auto new_key = crypto::derive_attachment_key(password_bytes(new_password), std::span<const std::uint8_t>(*salt),
                                               session.kdf_level);
  if (!new_key) return fail(std::move(new_key.error()));
  auto dir = crypto::resolve_attachments_dir();
  if (!dir) return fail(std::move(dir.error()));
  std::vector<std::string> ids;
  ids.reserve(session.vault.attachments.size());
  for (const AttachmentMeta& meta : session.vault.attachments) ids.push_back(meta.id.to_string());
  return stage_attachment_rekey(*dir, ids, old_key->span(), new_key->span());
}

}  // namespace

Result<bool> cmd_verify_master_password(CommandContext& context, VerifyMasterPasswordRequest request) {
  const WipeOnExit wipe_request(request.password);
  return context.read_vault([&](const crypto::Session& session) -> Result<bool> {
    return session.master_password.equals(password_bytes(request.password));
  });
}

Result<void> cmd_change_master_password(CommandContext& context, ChangePasswordRequest request) {
  const WipeOnExit wipe_current(request.current_password);
  const WipeOnExit wipe_new(request.new_password);
  trace::trace_command("change_master_password", "change password requested");
  if (request.new_password.size() < kMasterPasswordMinBytes) {
    return fail(AppError::serialization("New password must be at least 8 characters"));
  }
  if (request.new_password.size() > kMasterPasswordMaxBytes) {
    return fail(AppError::serialization("Password too long"));
  }
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  auto found = guard->require();
  if (!found) return fail(std::move(found.error()));
  crypto::Session& session = **found;
  if (!session.master_password.equals(password_bytes(request.current_password))) {
    return fail(AppError::invalid_password());
  }

  // The attachment key comes from the master password: every attachment file is sealed again first, then the
  // vault is saved under the new password, and only then do the new files replace the old. Until the save has
  // succeeded, the old password is kept (in the session, for the key) and the new files are thrown away.
  auto staged = stage_attachments_for(session, request.new_password);
  if (!staged) return fail(std::move(staged.error()));
  crypto::SecretBytes old_password = std::move(session.master_password);
  session.master_password = crypto::SecretBytes(password_bytes(request.new_password));
  if (auto saved = crypto::persist_vault(session); !saved) {
    session.master_password = std::move(old_password);  // the new one is wiped as it is replaced
    staged->discard();
    return fail(std::move(saved.error()));
  }
  old_password.wipe();
  staged->commit();
  return {};
}

Result<void> cmd_reset_vault(CommandContext& context) {
  trace::trace_command("lock", "lock requested");
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  auto path = crypto::resolve_vault_path();
  if (!path) {
    guard->take();  // the session ends even when the file cannot be found
    return fail(std::move(path.error()));
  }
  // While another process has the vault open, nothing here changes: neither this session nor its file.
  auto claim = crypto::claim_data_folder(path->parent_path());
  if (!claim) return fail(std::move(claim.error()));
  // The session ends whatever happens next; the lock stays held so no save can bring the file back meanwhile.
  guard->take();
  return delete_vault_file(*path);
}

Result<void> cmd_erase_vault(CommandContext& context, VerifyMasterPasswordRequest request) {
  const WipeOnExit wipe_request(request.password);
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  auto session = guard->require();
  if (!session) return fail(std::move(session.error()));
  if (!(*session)->master_password.equals(password_bytes(request.password))) {
    return fail(AppError::invalid_password());
  }
  auto path = crypto::resolve_vault_path();
  if (!path) return fail(std::move(path.error()));  // the session stays open
  // The open session holds its folder already, so this refuses only when the data folder now named is another
  // one, held by another process.
  auto claim = crypto::claim_data_folder(path->parent_path());
  if (!claim) return fail(std::move(claim.error()));  // the session stays open
  guard->take();
  return delete_vault_file(*path);
}

}  // namespace quorix::commands
