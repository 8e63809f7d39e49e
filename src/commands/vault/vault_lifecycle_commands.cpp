#include "commands/vault/vault_lifecycle_commands.hpp"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "commands/attachment_store/attachment_files.hpp"
#include "commands/attachment_store/attachment_save_steps.hpp"
#include "commands/vault/password_rules.hpp"
#include "store/atomic_file.hpp"
#include "store/data_folder_lock.hpp"
#include "crypto/random.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {
namespace {

// The settings of a new vault (the decoding defaults of an old file's settings are another matter).
VaultSettings new_vault_settings() {
  VaultSettings settings;
  settings.lock_timeout_secs = 300;
  settings.clipboard_clear_secs = 30;
  settings.theme = "dark";
  settings.density = "comfortable";
  settings.lock_on_minimize = false;
  settings.lock_on_blur = false;
  settings.reveal_timeout_secs = 5;
  settings.secure_mode = false;
  settings.remember_view_password_session = false;
  settings.hide_backup_codes = false;
  settings.reduced_motion = false;
  settings.blur_on_focus_loss = true;
  settings.blur_strength_px = 12;
  settings.blur_when_minimized = true;
  const auto salt = crypto::random_array<crypto::kSaltSize>();
  settings.attachment_salt.emplace(salt.begin(), salt.end());
  return settings;
}

// Creation looks for a vault file and then writes one, outside the session lock. Two creations at once must not
// both find none: one of them creates, the other then finds the vault and is refused.
std::mutex& creation_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Claims the data folder for a session of this process ("Vault is open in another process" when another process
// holds it); the session then works in the folder claimed, whatever becomes of its name. When this claim took
// the lock, no write of this process is under way in the folder and every other process is kept out, so what
// interrupted writes left behind is cleared away first.
Result<store::DataFolderClaim> claim_for_session() {
  auto dir = store::resolve_data_dir();
  if (!dir) return fail(std::move(dir.error()));
  auto claim = store::claim_data_folder(*dir);
  if (!claim) return claim;
  if (claim->took_lock()) {
    store::remove_interrupted_saves(claim->folder());
    if (auto attachments = claim->folder().open_child(store::kAttachmentsDirName, false)) {
      remove_interrupted_attachment_writes(*attachments);
    }
  }
  return claim;
}

// What kills left in the attachments folder between a file's write and the vault's save is finished against the
// vault just read (attachment_save_steps.hpp): the vault saved last is the one the waiting files were waiting
// for. Only while no other session of this process has had the folder since its lock was taken (other processes
// are kept out by the lock): then no other vault of this process can be saving there.
void settle_attachments(const store::Session& unlocked) {
  if (!unlocked.data_folder.holds() || !unlocked.data_folder.sole_claim_since_lock()) return;
  auto folder = unlocked.data_folder.open_folder();
  if (!folder) return;
  auto attachments = folder->open_child(store::kAttachmentsDirName, false);
  if (!attachments) return;  // none yet, or not a folder we would use
  std::set<std::string, std::less<>> named;
  for (const AttachmentMeta& meta : unlocked.vault.attachments) named.insert(meta.id.to_string());
  settle_attachment_files(*attachments, [&](std::string_view id) { return named.contains(id); });
}

// How the refusal of a new vault names what is left: a folder as a folder, anything else as a file.
std::string described(const LeftInAttachments& left) {
  return (left.is_folder ? "the folder " : "the file ") + left.name;
}

// The attachments folder of a new vault starts empty: files an erase cut short left behind would otherwise be
// kept beside a vault that never named them. Empty folders go too, and an empty attachments folder that cannot
// be removed (a mount point) is used as it is. What cannot be removed fails the creation before any vault file is
// written. While another session of this process holds the folder its records may name files there: they stay.
Result<void> clear_earlier_attachments(const store::DataFolderClaim& claim) {
  if (!claim.sole_claim_since_lock()) return {};
  auto folder = claim.open_folder();
  if (!folder) return fail(std::move(folder.error()));
  const std::vector<LeftInAttachments> left = remove_all_attachment_files(*folder);
  if (left.empty()) return {};
  std::string text = "Cannot remove what an earlier vault left: " + described(left.front());
  if (left.size() > 1) text += " and " + std::to_string(left.size() - 1) + " more";
  return fail(AppError::serialization(std::move(text)));
}

// Puts a new session in place of whatever was open. Should the holder be poisoned, the new session is wiped at
// once: its vault is on disk (or was read from it), but no command could reach it. `before` runs with the
// holder locked, just before the swap.
Result<OkResponse> install_session(CommandContext& context, store::Session session,
                                   void (*before)(const store::Session&) = nullptr) {
  auto guard = context.lock_session();
  if (!guard) {
    store::drop_session(session);
    return fail(std::move(guard.error()));
  }
  if (before != nullptr) before(session);
  guard->replace(std::move(session));
  return OkResponse{.ok = true};
}

}  // namespace

Result<bool> cmd_vault_exists(CommandContext&) {
  auto path = store::resolve_vault_path();
  if (!path) return fail(std::move(path.error()));
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) return false;  // nothing there, or nothing we can look at
  return info.st_size != 0;
}

Result<OkResponse> cmd_create_vault(CommandContext& context, CreateVaultRequest request) {
  const WipeOnExit wipe_request(request.password);
  if (request.password.size() < kMasterPasswordMinBytes) {
    return fail(AppError::serialization("Password must be at least 8 characters"));
  }
  if (request.password.size() > kMasterPasswordMaxBytes) return fail(AppError::serialization("Password too long"));
  // Held from here on by the new session; given up again if the creation fails.
  auto claim = claim_for_session();
  if (!claim) return fail(std::move(claim.error()));

  const std::lock_guard creating(creation_mutex());
  // A file too short to be a vault does not stop creation: it is replaced.
  if (store::vault_file_present(claim->folder())) {
    return fail(AppError::not_implemented("Vault already exists. Use Unlock instead."));
  }
  if (auto cleared = clear_earlier_attachments(*claim); !cleared) return fail(std::move(cleared.error()));
  store::Session session;  // every list empty
  session.vault.settings = new_vault_settings();
  session.master_password = crypto::SecretBytes(password_bytes(request.password));
  session.kdf_level = crypto::kNewVaultKdfLevel;
  session.data_folder = std::move(*claim);
  if (auto saved = store::persist_vault(session); !saved) {
    store::drop_session(session);
    return fail(std::move(saved.error()));
  }
  return install_session(context, std::move(session));
}

Result<OkResponse> cmd_unlock(CommandContext& context, UnlockRequest request) {
  const WipeOnExit wipe_request(request.password);
  trace::trace_command("unlock", "unlock requested");
  // Before the file is even looked at: while another process has the vault open, its saves may be under way.
  auto claim = claim_for_session();
  if (!claim) return fail(std::move(claim.error()));
  // The entry itself, not what a link there points to: load_vault refuses anything but a regular file.
  if (!store::entry_exists_in(claim->folder(), store::kVaultFileName)) {
    return fail(AppError::not_implemented("No vault found. Create one first."));
  }
  // No rule on the password here: whatever was given is tried.
  auto loaded = store::load_vault(claim->folder(), password_bytes(request.password));
  if (!loaded) return fail(std::move(loaded.error()));
  store::Session session{std::move(loaded->vault), crypto::SecretBytes(password_bytes(request.password)),
                          loaded->kdf_level, std::move(*claim)};
  // With the holder locked: an unlock of this process that claims the folder meanwhile cannot add a file there
  // before the clearing is over.
  return install_session(context, std::move(session), settle_attachments);
}

Result<void> cmd_lock(CommandContext& context) {
  trace::trace_command("lock", "lock requested");
  auto guard = context.lock_session();
  if (!guard) {
    // A poisoned holder is answered as such, but the password still leaves memory.
    context.environment().sessions.drop_even_if_poisoned();
    return fail(std::move(guard.error()));
  }
  guard->take();
  return {};
}

Result<bool> cmd_is_unlocked(CommandContext& context) {
  auto guard = context.lock_session();
  if (!guard) return fail(std::move(guard.error()));
  return guard->has_session();
}

}  // namespace quorix::commands
