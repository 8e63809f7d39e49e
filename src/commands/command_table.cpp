// One line per command: its name, its JSON arguments in the order it takes them, and its body. A command whose
// body is still to be written is declared `unavailable` with its arguments, so that its calls are decoded like
// any other's; writing the body means replacing that line with `command<cmd_x, ...>` and including its header.
#include "commands/command_table.hpp"

#include <algorithm>
#include <array>

#include "commands/app_commands.hpp"
#include "commands/attachment_commands.hpp"
#include "commands/backup_code_commands.hpp"
#include "commands/authenticator_requests.hpp"
#include "commands/card_requests.hpp"
#include "commands/entry_requests.hpp"
#include "commands/export_import_commands.hpp"
#include "commands/generator_commands.hpp"
#include "commands/note_commands.hpp"
#include "commands/note_requests.hpp"
#include "commands/security_report_commands.hpp"
#include "commands/totp_commands.hpp"
#include "commands/vault_lifecycle_commands.hpp"
#include "commands/vault_requests.hpp"

namespace quorix::commands {
namespace {

constexpr std::array kPoolCommands = std::to_array<CommandEntry>({
    // The vault: opening and closing, passwords, settings, generator, version, export and import.
    {"lock", unavailable<>},
    {"unlock", unavailable<Request<UnlockRequest>>},
    {"vault_exists", command<cmd_vault_exists>},
    {"create_vault", unavailable<Request<CreateVaultRequest>>},
    {"is_unlocked", unavailable<>},
    {"reset_vault", unavailable<>},
    {"erase_vault", unavailable<Request<VerifyMasterPasswordRequest>>},
    {"verify_security", command<cmd_verify_security>},
    {"verify_master_password", unavailable<Request<VerifyMasterPasswordRequest>>},
    {"change_master_password", unavailable<Request<ChangePasswordRequest>>},
    {"get_settings", unavailable<>},
    {"update_settings", unavailable<Request<SettingsUpdateRequest>>},
    {"set_view_password", unavailable<Request<SetViewPasswordRequest>>},
    {"remove_view_password", unavailable<>},
    {"verify_view_password", unavailable<Request<VerifyViewPasswordRequest>>},
    {"generate_password", command<cmd_generate_password, Request<GeneratePasswordRequest>>},
    {"get_app_version", command<cmd_get_app_version>},
    {"export_vault", unavailable<OptionalRequest<ExportVaultRequest>>},
    {"write_export_file", command<cmd_write_export_file, PathArgument, ContentsArgument>},
    {"read_import_file", command<cmd_read_import_file, PathArgument>},
    {"import_vault", unavailable<DataArgument>},

    // Login entries.
    {"list_entries", unavailable<>},
    {"get_entry", unavailable<IdArgument>},
    {"add_entry", unavailable<Request<AddEntryRequest>>},
    {"update_entry", unavailable<Request<UpdateEntryRequest>>},
    {"delete_entry", unavailable<Request<DeleteEntryRequest>>},
    {"reorder_entries", unavailable<Request<ReorderEntriesRequest>>},
    {"touch_entry_used", unavailable<IdArgument>},

    // Folders and the icon list.
    {"list_folders", unavailable<>},
    {"add_folder", unavailable<Request<AddFolderRequest>>},
    {"update_folder", unavailable<Request<UpdateFolderRequest>>},
    {"delete_folder", unavailable<Request<DeleteFolderRequest>>},
    {"reorder_folders", unavailable<Request<ReorderFoldersRequest>>},
    {"list_available_icons", unavailable<>},

    // Payment cards.
    {"list_cards", unavailable<>},
    {"get_card", unavailable<IdArgument>},
    {"add_card", unavailable<Request<AddCardRequest>>},
    {"update_card", unavailable<Request<UpdateCardRequest>>},
    {"delete_card", unavailable<Request<DeleteCardRequest>>},

    // Authenticator entries.
    {"list_totp_entries", command<cmd_list_totp_entries>},
    {"get_totp_code", command<cmd_get_totp_code, IdArgument>},
    {"add_totp_entry", command<cmd_add_totp_entry, Request<AddTotpEntryRequest>>},
    {"update_totp_entry", command<cmd_update_totp_entry, Request<UpdateTotpEntryRequest>>},
    {"delete_totp_entry", command<cmd_delete_totp_entry, Request<DeleteTotpEntryRequest>>},

    // Backup-code lists.
    {"list_backup_code_entries", command<cmd_list_backup_code_entries>},
    {"get_backup_code_entry", command<cmd_get_backup_code_entry, IdArgument>},
    {"add_backup_code_entry", command<cmd_add_backup_code_entry, Request<AddBackupCodeEntryRequest>>},
    {"update_backup_code_entry", command<cmd_update_backup_code_entry, Request<UpdateBackupCodeEntryRequest>>},
    {"delete_backup_code_entry", command<cmd_delete_backup_code_entry, Request<DeleteBackupCodeEntryRequest>>},
    {"mark_backup_code_used", command<cmd_mark_backup_code_used, Request<MarkBackupCodeUsedRequest>>},

    // Text notes.
    {"list_text_files", command<cmd_list_text_files>},
    {"get_text_file", command<cmd_get_text_file, IdArgument>},
    {"add_text_file", command<cmd_add_text_file, Request<AddTextFileRequest>>},
    {"update_text_file", command<cmd_update_text_file, Request<UpdateTextFileRequest>>},
    {"delete_text_file", command<cmd_delete_text_file, Request<DeleteTextFileRequest>>},

    // Attachments.
    {"list_attachments", command<cmd_list_attachments, Request<ListAttachmentsRequest>>},
    {"get_attachment", command<cmd_get_attachment, IdArgument>},
    {"add_attachment", command<cmd_add_attachment, Request<AddAttachmentRequest>>},
    {"delete_attachment", command<cmd_delete_attachment, IdArgument>},
});

static_assert(kPoolCommands.size() == 59, "61 commands, less the two that run on the host's thread");

}  // namespace

std::span<const CommandEntry> pool_commands() { return kPoolCommands; }

const CommandEntry* find_pool_command(std::string_view name) {
  const auto it = std::ranges::find(kPoolCommands, name, &CommandEntry::name);
  return it == kPoolCommands.end() ? nullptr : &*it;
}

}  // namespace quorix::commands
