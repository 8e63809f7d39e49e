#include "commands/vault/master_password_commands.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "commands/attachment_store/attachment_files.hpp"
#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/vault/password_rules.hpp"
#include "store/attachment_key.hpp"
#include "store/atomic_file.hpp"
#include "store/data_folder_lock.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {
namespace {

// Deletes the vault file in the claimed folder, and after it every attachment file of the old vault: without
// the vault file they can never be read again. Nothing there is not an error; whatever is at a name is removed
// itself, a link is not followed. A failure to delete the vault file is the answer and leaves the rest alone;
// files that stay behind once it is gone are reported, and the removal still counts.
Result<std::optional<LeftoverFiles>> delete_vault_files(const store::DataFolderClaim& claim) {
  auto folder = claim.open_folder();
  if (!folder) return fail(std::move(folder.error()));
  if (auto removed = store::remove_file_in(*folder, store::kVaultFileName); !removed) {
    return fail(std::move(removed.error()));
  }
  const std::vector<LeftInAttachments> left = remove_all_attachment_files(*folder);
  if (left.empty()) return std::nullopt;
  LeftoverFiles leftover;
  for (const LeftInAttachments& item : left) leftover.files_not_removed.push_back(item.name);
  return leftover;
}

// Seals every attachment file again under the key `new_password` gives, as `.new` files beside the old ones.
// A vault without attachments, or without a usable salt (then no file opens under any key), has nothing to do.
Result<StagedAttachmentRekey> stage_attachments_for(const store::Session& session, std::string_view new_password) {
  if (session.vault.attachments.empty()) return StagedAttachmentRekey{};
  const auto& salt = session.vault.settings.attachment_salt;
  if (!salt || salt->size() != crypto::kSaltSize) return StagedAttachmentRekey{};
  auto old_key = store::derive_attachment_key(session);
  if (!old_key) return fail(std::move(old_key.error()));
  auto new_key = store::derive_attachment_key(password_bytes(new_password), std::span<const std::uint8_t>(*salt),
                                               session.kdf_level);
  if (!new_key) return fail(std::move(new_key.error()));
  auto dir = store::session_attachments_folder(session.data_folder);
  if (!dir) return fail(std::move(dir.error()));
  std::vector<std::string> ids;
  ids.reserve(session.vault.attachments.size());
  for (const AttachmentMeta& meta : session.vault.attachments) ids.push_back(meta.id.to_string());
  return stage_attachment_rekey(*dir, ids, old_key->span(), new_key->span());
}

}  // namespace

Result<bool> cmd_verify_master_password(CommandContext& context, VerifyMasterPasswordRequest request) {
  const WipeOnExit wipe_request(request.password);
  return context.read_vault([&](const store::Session& session) -> Result<bool> {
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
  store::Session& session = **found;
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
  if (auto saved = store::persist_vault(session); !saved) {
    session.master_password = std::move(old_password);  // the new one is wiped as it is replaced
    staged->discard();
    return fail(std::move(saved.error()));
  }
  old_password.wipe();
  staged->commit();
  return {};
}

Result<std::optional<LeftoverFiles>> cmd_reset_vault(CommandContext& context) {
  trace::trace_command("lock", "lock requested");
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  // An open session removes the vault in the folder it holds; otherwise the folder the name leads to is claimed,
  // and while another process has that vault open, nothing here changes.
  store::DataFolderClaim claim;
  if (auto open = guard->require(); open && (*open)->data_folder.holds()) {
    claim = std::move((*open)->data_folder);
  } else {
    auto dir = store::resolve_data_dir();
    if (!dir) {
      guard->take();  // the session ends even when the file cannot be found
      return fail(std::move(dir.error()));
    }
    auto claimed = store::claim_data_folder(*dir);
    if (!claimed) return fail(std::move(claimed.error()));
    claim = std::move(*claimed);
  }
  // The session ends whatever happens next; the lock stays held so no save can bring the file back meanwhile.
  guard->take();
  return delete_vault_files(claim);
}

Result<std::optional<LeftoverFiles>> cmd_erase_vault(CommandContext& context, VerifyMasterPasswordRequest request) {
  const WipeOnExit wipe_request(request.password);
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  auto session = guard->require();
  if (!session) return fail(std::move(session.error()));
  if (!(*session)->master_password.equals(password_bytes(request.password))) {
    return fail(AppError::invalid_password());
  }
  // The vault erased is the one open, in the folder its session holds.
  store::DataFolderClaim claim = std::move((*session)->data_folder);
  if (!claim.holds()) {
    auto dir = store::resolve_data_dir();
    if (!dir) return fail(std::move(dir.error()));  // the session stays open
    auto claimed = store::claim_data_folder(*dir);
    if (!claimed) return fail(std::move(claimed.error()));  // the session stays open
    claim = std::move(*claimed);
  }
  guard->take();
  return delete_vault_files(claim);
}

}  // namespace quorix::commands
