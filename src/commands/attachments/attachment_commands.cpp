#include "commands/attachments/attachment_commands.hpp"

#include <algorithm>

#include "commands/attachment_store/attachment_files.hpp"
#include "commands/attachment_store/attachment_rekey.hpp"
#include "commands/attachment_store/attachment_save_steps.hpp"
#include "store/attachment_key.hpp"
#include "crypto/random.hpp"
#include "store/storage_location.hpp"
#include "store/vault_store.hpp"
#include "model/item_lookup.hpp"
#include "text/base64.hpp"

namespace quorix::commands {
namespace {

constexpr std::size_t kAttachmentSaltSize = 16;

// A vault that has never had an attachment (or holds a damaged salt) gets its salt with the first add; from then
// on the salt stays, so every attachment of the vault shares one key.
void ensure_attachment_salt(Vault& vault) {
  auto& salt = vault.settings.attachment_salt;
  if (salt && salt->size() == kAttachmentSaltSize) return;
  salt.emplace(kAttachmentSaltSize);
  crypto::random_bytes(*salt);
}

}  // namespace

std::vector<AttachmentMeta> attachment_list(const Vault& vault, const Uuid& entry_id) {
  std::vector<AttachmentMeta> list;
  std::ranges::copy_if(vault.attachments, std::back_inserter(list),
                       [&](const AttachmentMeta& meta) { return meta.entry_id == entry_id; });
  return list;
}

Result<std::string> attachment_base64(const store::Session& session, const Uuid& id) {
  if (!has_item(session.vault.attachments, id)) return fail(AppError::not_found());
  auto key = store::derive_attachment_key(session);
  if (!key) return fail(std::move(key.error()));
  auto dir = store::session_attachments_folder(session.data_folder);
  if (!dir) return fail(std::move(dir.error()));
  // The file name comes from the parsed id, never from the text the page sent.
  auto plain = read_attachment(*dir, id.to_string(), key->span());
  if (!plain) return fail(std::move(plain.error()));
  return base64_encode(plain->span());
}

Result<Uuid> add_attachment_in(store::Session& session, const AddAttachmentRequest& request,
                               VaultRollback<Vault>& rollback) {
  Vault& vault = session.vault;
  if (!has_item(vault.entries, request.entry_id)) return fail(AppError::not_found());
  ensure_attachment_salt(vault);
  auto key = store::derive_attachment_key(session);
  if (!key) return fail(std::move(key.error()));
  std::string filename = attachment_display_name(request.path);
  auto source = read_attachment_source(request.path);
  if (!source) return fail(std::move(source.error()));
  const Uuid id = Uuid::generate_v4();
  auto sealed = seal_attachment(source->span(), key->span());
  if (!sealed) return fail(std::move(sealed.error()));
  auto data_folder = store::session_data_folder(session.data_folder);
  if (!data_folder) return fail(std::move(data_folder.error()));
  if (auto stored = store_new_attachment_file(*data_folder, id.to_string(), *sealed, rollback); !stored)
    return fail(std::move(stored.error()));
  vault.attachments.push_back(
      AttachmentMeta{id, request.entry_id, std::move(filename), source->size(), UtcTime::now()});
  return id;
}


Result<std::vector<AttachmentMeta>> cmd_list_attachments(CommandContext& context, ListAttachmentsRequest request) {
  return context.read_vault([&](const store::Session& s) -> Result<std::vector<AttachmentMeta>> {
    return attachment_list(s.vault, request.entry_id);
  });
}

Result<std::string> cmd_get_attachment(CommandContext& context, Uuid id) {
  return context.read_vault([&](const store::Session& s) { return attachment_base64(s, id); });
}

Result<Uuid> cmd_add_attachment(CommandContext& context, AddAttachmentRequest request) {
  return context.change_vault([&](store::Session& s, VaultRollback<Vault>& rollback) {
    return add_attachment_in(s, request, rollback);
  });
}

Result<void> cmd_delete_attachment(CommandContext& context, Uuid id) {
  return context.change_vault([&](store::Session& s, VaultRollback<Vault>& rollback) -> Result<void> {
    auto& attachments = s.vault.attachments;
    const auto meta = std::ranges::find(attachments, id, &AttachmentMeta::id);
    // An id no record has is no error, but its file, if any, is not this vault's to remove: another copy of the
    // vault may name it.
    if (meta == attachments.end()) return {};
    attachments.erase(meta);
    auto data_folder = store::session_data_folder(s.data_folder);
    if (!data_folder) return fail(std::move(data_folder.error()));
    // The file goes only once no saved record names it; until then it is set aside, put back should the save
    // fail.
    return set_aside_attachment_files(*data_folder, {id.to_string()}, rollback);
  });
}

}  // namespace quorix::commands
