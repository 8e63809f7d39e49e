#include "commands/attachment_store/attachment_save_steps.hpp"

#include <memory>
#include <optional>

#include "commands/attachment_store/attachment_rekey.hpp"
#include "model/uuid.hpp"
#include "store/atomic_file.hpp"
#include "store/storage_location.hpp"

namespace quorix::commands {
namespace {

using store::FolderHandle;

constexpr std::string_view kSetAsideSuffix = ".deleted";

// The canonical text of an attachment id: what attachment file names are made of.
bool is_id_text(std::string_view text) {
  auto id = Uuid::parse(text);
  return id && id->to_string() == text;
}

// The id of `<id><extension>`; nothing for any other name.
std::optional<std::string_view> id_with(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size() || !name.ends_with(extension)) return std::nullopt;
  const std::string_view id = name.substr(0, name.size() - extension.size());
  if (!is_id_text(id)) return std::nullopt;
  return id;
}

// The id of an attachment's file (`<id>.bin`) or of its re-encrypted copy (`<id>.new`); nothing for any other
// name.
std::optional<std::string_view> attachment_file_id(std::string_view name) {
  if (auto id = id_with(name, ".bin")) return id;
  return id_with(name, ".new");
}

bool is_interrupted_write(std::string_view name) {
  if (id_with(name, ".tmp")) return true;  // the fixed temporary name of earlier versions
  const auto target = store::replacement_temp_target(name);
  return target && (attachment_file_id(*target) || id_with(*target, ".unsaved"));
}

// A file waiting for the saved vault: its id and the name it takes when the vault names it.
struct WaitingFile {
  std::string_view id;
  std::string named_as;
};

std::optional<WaitingFile> waiting_file(std::string_view name) {
  if (auto id = id_with(name, ".unsaved")) return WaitingFile{*id, attachment_file_name(*id)};
  if (!name.ends_with(kSetAsideSuffix)) return std::nullopt;
  const std::string_view original = name.substr(0, name.size() - kSetAsideSuffix.size());
  if (auto id = attachment_file_id(original)) return WaitingFile{*id, std::string(original)};
  return std::nullopt;
}

// Puts back every set-aside file of `names` that is still set aside.
void put_back(const FolderHandle& dir, const std::vector<std::string>& names) noexcept {
  for (const std::string& name : names) (void)store::rename_without_replacing_in(dir, set_aside_name(name), name);
}

}  // namespace

std::string set_aside_name(std::string_view file_name) {
  std::string name(file_name);
  name += kSetAsideSuffix;
  return name;
}

Result<void> store_new_attachment_file(const FolderHandle& data_folder, std::string_view id_text,
                                       std::span<const std::uint8_t> sealed_file, VaultRollback<Vault>& rollback) {
  auto attachments = data_folder.open_child(store::kAttachmentsDirName, true);
  if (!attachments) return fail(std::move(attachments.error()));
  auto own_data_folder = data_folder.duplicate();
  if (!own_data_folder) return fail(std::move(own_data_folder.error()));
  // Shared by the steps below, which outlive this call.
  auto dir = std::make_shared<FolderHandle>(std::move(*attachments));
  auto vault_folder = std::make_shared<FolderHandle>(std::move(*own_data_folder));
  const auto vault_before = store::entry_identity_in(*vault_folder, store::kVaultFileName);
  std::string unsaved = attachment_unsaved_name(id_text);
  // Registered before the write: a write that fails after its rename still takes its file away.
  rollback.on_rollback([dir, vault_folder, vault_before, unsaved] {
    // A save can fail after its rename, when the folder is flushed: the vault file there may name this file.
    if (store::entry_identity_in(*vault_folder, store::kVaultFileName) == vault_before) {
      (void)store::remove_file_in(*dir, unsaved);
    }
  });
  rollback.after_save([dir, unsaved, saved = attachment_file_name(id_text)] {
    // Should the rename fail, reading the attachment or the next unlock finishes it.
    (void)store::rename_without_replacing_in(*dir, unsaved, saved);
  });
  return store::replace_file_atomically(*dir, unsaved, {sealed_file});
}

Result<void> set_aside_attachment_files(const FolderHandle& data_folder, const std::vector<std::string>& id_texts,
                                        VaultRollback<Vault>& rollback) {
  auto attachments = data_folder.open_child(store::kAttachmentsDirName, false);
  if (!attachments) {
    // No attachments folder holds no file; anything else at its name is not ours to rename.
    if (!store::entry_exists_in(data_folder, store::kAttachmentsDirName)) return {};
    return fail(std::move(attachments.error()));
  }
  auto dir = std::make_shared<FolderHandle>(std::move(*attachments));
  auto set_aside = std::make_shared<std::vector<std::string>>();
  for (const std::string& id : id_texts) {
    for (std::string name : {attachment_file_name(id), attachment_pending_name(id)}) {
      if (!store::entry_exists_in(*dir, name)) continue;
      if (auto moved = store::rename_in(*dir, name, set_aside_name(name)); !moved) {
        put_back(*dir, *set_aside);
        return fail(std::move(moved.error()));
      }
      set_aside->push_back(std::move(name));
    }
  }
  if (set_aside->empty()) return {};
  // Durable before the save: after a power cut the saved vault then finds its files set aside, not kept.
  if (auto synced = dir->sync(); !synced) {
    put_back(*dir, *set_aside);
    return fail(std::move(synced.error()));
  }
  rollback.on_rollback([dir, set_aside] { put_back(*dir, *set_aside); });
  rollback.after_save([dir, set_aside] {
    // A file that cannot be removed now goes at the next unlock: no saved vault names it any more.
    for (const std::string& name : *set_aside) (void)store::remove_file_in(*dir, set_aside_name(name));
  });
  return {};
}

void remove_interrupted_attachment_writes(const FolderHandle& dir) noexcept {
  store::remove_leftover_files(dir, is_interrupted_write);
}

void settle_attachment_files(const FolderHandle& dir,
                             const std::function<bool(std::string_view id)>& is_named) noexcept {
  for (const std::string& name : store::folder_entries(dir)) {
    if (auto waiting = waiting_file(name)) {
      if (is_named(waiting->id) && store::entry_kind_in(dir, name) == store::EntryKind::RegularFile) {
        (void)store::rename_without_replacing_in(dir, name, waiting->named_as);
      } else {
        (void)store::remove_file_in(dir, name);  // never a folder
      }
    } else if (auto id = attachment_file_id(name); id && !is_named(*id)) {
      // Some other copy of the vault may name a whole file here; a link or a special file is none of ours.
      if (store::entry_kind_in(dir, name) == store::EntryKind::Other) (void)store::remove_file_in(dir, name);
    }
  }
  (void)dir.sync();
}

}  // namespace quorix::commands
