// The backup-code commands: lists of one-time codes, each code marked used at most once and never unmarked.
#pragma once

#include <optional>

#include "commands/authenticator_requests.hpp"
#include "commands/command_context.hpp"
#include "commands/entry_requests.hpp"
#include "commands/vault_results.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// The name and codes an add stores, checked before the session is locked.
struct CheckedBackupCodeList {
  std::string name;
  std::vector<BackupCode> codes;
};
Result<CheckedBackupCodeList> checked_new_backup_code_list(const AddBackupCodeEntryRequest& request);

// The vault side of each command, on the open vault; the commands below add the lock and the save.
BackupCodeEntryListResponse backup_code_entry_list(const Vault& vault);
std::optional<BackupCodeEntry> backup_code_entry_of(const Vault& vault, const Uuid& id);
Uuid add_backup_code_entry_to(Vault& vault, CheckedBackupCodeList list, const AddBackupCodeEntryRequest& request);
// Every given field is checked before any is changed.
Result<void> update_backup_code_entry_in(Vault& vault, const UpdateBackupCodeEntryRequest& request);
Result<void> mark_backup_code_used_in(Vault& vault, const MarkBackupCodeUsedRequest& request);
void delete_backup_code_entry_from(Vault& vault, const Uuid& id);

Result<BackupCodeEntryListResponse> cmd_list_backup_code_entries(CommandContext& context);
Result<std::optional<BackupCodeEntry>> cmd_get_backup_code_entry(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_backup_code_entry(CommandContext& context, AddBackupCodeEntryRequest request);
Result<void> cmd_update_backup_code_entry(CommandContext& context, UpdateBackupCodeEntryRequest request);
Result<void> cmd_mark_backup_code_used(CommandContext& context, MarkBackupCodeUsedRequest request);
Result<void> cmd_delete_backup_code_entry(CommandContext& context, DeleteBackupCodeEntryRequest request);

}  // namespace quorix::commands
