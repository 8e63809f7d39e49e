// The attachment commands: files attached to login entries, each kept as one encrypted file beside the vault
// and one record in it. The bytes never enter the vault file; the page receives them as Base64.
#pragma once

#include <string>
#include <vector>

#include "commands/attachments/attachment_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/vault_rollback.hpp"
#include "store/session.hpp"
#include "model/app_error.hpp"
#include "model/attachment_meta.hpp"

namespace quorix::commands {

// The session side of each command; the commands below add the lock and the save. Attachment files live in the
// folder `attachments` beside the vault file.
std::vector<AttachmentMeta> attachment_list(const Vault& vault, const Uuid& entry_id);
Result<std::string> attachment_base64(const store::Session& session, const Uuid& id);
// Writes the attachment file and appends its record; `rollback` gives the file its final name once the change is
// saved, and removes it again should the change not be saved.
Result<Uuid> add_attachment_in(store::Session& session, const AddAttachmentRequest& request,
                               VaultRollback<Vault>& rollback);

Result<std::vector<AttachmentMeta>> cmd_list_attachments(CommandContext& context, ListAttachmentsRequest request);
Result<std::string> cmd_get_attachment(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_attachment(CommandContext& context, AddAttachmentRequest request);
Result<void> cmd_delete_attachment(CommandContext& context, Uuid id);

}  // namespace quorix::commands
