// The backup-code commands: lists of one-time codes, each code marked used at most once and never unmarked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/backup_codes/backup_code_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/request_fields.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// A list as the list of lists shows it: how many codes and how many used, never the codes; its times are
// ready-made text with the offset +00:00.
struct BackupCodeEntrySummary {
  Uuid id;
  std::string name;
  std::optional<std::string> issuer;
  bool favorite = false;
  std::uint64_t code_count = 0;
  std::uint64_t used_count = 0;
  std::string created_at;
  std::string updated_at;

  static auto schema() {
    return json::record<BackupCodeEntrySummary>(
        "BackupCodeEntrySummary",
        required("id", &BackupCodeEntrySummary::id),
        required("name", &BackupCodeEntrySummary::name),
        required("issuer", &BackupCodeEntrySummary::issuer),
        required("favorite", &BackupCodeEntrySummary::favorite),
        required("code_count", &BackupCodeEntrySummary::code_count),
        required("used_count", &BackupCodeEntrySummary::used_count),
        required("created_at", &BackupCodeEntrySummary::created_at),
        required("updated_at", &BackupCodeEntrySummary::updated_at));
  }
};

struct BackupCodeEntryListResponse {
  std::vector<BackupCodeEntrySummary> backup_code_entries;

  static auto schema() {
    return json::record<BackupCodeEntryListResponse>(
        "BackupCodeEntryListResponse",
        required("backup_code_entries", &BackupCodeEntryListResponse::backup_code_entries));
  }
};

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
