// One line per command: its name, its JSON arguments in the order it takes them, and its body.
#include "commands/command_table.hpp"

#include <algorithm>
#include <array>

#include "commands/attachments/attachment_commands.hpp"
#include "commands/attachments/attachment_requests.hpp"
#include "commands/authenticator/authenticator_requests.hpp"
#include "commands/authenticator/totp_commands.hpp"
#include "commands/backup_codes/backup_code_commands.hpp"
#include "commands/backup_codes/backup_code_requests.hpp"
#include "commands/cards/card_commands.hpp"
#include "commands/cards/card_requests.hpp"
#include "commands/entries/entry_commands.hpp"
#include "commands/entries/entry_requests.hpp"
#include "commands/entries/folder_commands.hpp"
#include "commands/export_import/export_import_commands.hpp"
#include "commands/export_import/export_import_requests.hpp"
#include "commands/notes/note_commands.hpp"
#include "commands/notes/note_requests.hpp"
#include "commands/vault/app_commands.hpp"
#include "commands/vault/generator_commands.hpp"
#include "commands/vault/master_password_commands.hpp"
#include "commands/vault/security_report_commands.hpp"
#include "commands/vault/settings_commands.hpp"
#include "commands/vault/vault_lifecycle_commands.hpp"
#include "commands/vault/vault_requests.hpp"
#include "commands/vault/view_password_commands.hpp"

namespace quorix::commands {
namespace {

// Each line ties a name to an instance of the command template. The arguments after the body say
// what it takes besides the context: Request for a request struct, IdArgument and its like for a
// single value, none for a body such as cmd_list_entries. The name is plain text that the compiler
// does not compare with the body, so a wrong pairing of the two can still compile. Some request
// structs serve two commands: erase_vault and verify_master_password both decode
// VerifyMasterPasswordRequest, so a change to it reaches both.
constexpr std::array kPoolCommands = std::to_array<CommandEntry>({
    // The vault: opening and closing, passwords, settings, generator, version, export and import.
    {"lock", command<cmd_lock>},
    {"unlock", command<cmd_unlock, Request<UnlockRequest>>},
    {"vault_exists", command<cmd_vault_exists>},
    {"create_vault", command<cmd_create_vault, Request<CreateVaultRequest>>},
    {"is_unlocked", command<cmd_is_unlocked>},
    {"reset_vault", command<cmd_reset_vault>},
    {"erase_vault", command<cmd_erase_vault, Request<VerifyMasterPasswordRequest>>},
    {"verify_security", command<cmd_verify_security>},
    {"verify_master_password", command<cmd_verify_master_password, Request<VerifyMasterPasswordRequest>>},
    {"change_master_password", command<cmd_change_master_password, Request<ChangePasswordRequest>>},
    {"get_settings", command<cmd_get_settings>},
    {"update_settings", command<cmd_update_settings, Request<SettingsUpdateRequest>>},
    {"set_view_password", command<cmd_set_view_password, Request<SetViewPasswordRequest>>},
    {"remove_view_password", command<cmd_remove_view_password>},
    {"verify_view_password", command<cmd_verify_view_password, Request<VerifyViewPasswordRequest>>},
    {"generate_password", command<cmd_generate_password, Request<GeneratePasswordRequest>>},
    {"get_app_version", command<cmd_get_app_version>},
    {"export_vault", command<cmd_export_vault, OptionalRequest<ExportVaultRequest>>},
    {"write_export_file", command<cmd_write_export_file, PathArgument, ContentsArgument>},
    {"read_import_file", command<cmd_read_import_file, PathArgument>},
    {"import_vault", command<cmd_import_vault, DataArgument>},

    // Login entries.
    {"list_entries", command<cmd_list_entries>},
    {"get_entry", command<cmd_get_entry, IdArgument>},
    {"add_entry", command<cmd_add_entry, Request<AddEntryRequest>>},
    {"update_entry", command<cmd_update_entry, Request<UpdateEntryRequest>>},
    {"delete_entry", command<cmd_delete_entry, Request<DeleteEntryRequest>>},
    {"reorder_entries", command<cmd_reorder_entries, Request<ReorderEntriesRequest>>},
    {"touch_entry_used", command<cmd_touch_entry_used, IdArgument>},

    // Folders and the icon list.
    {"list_folders", command<cmd_list_folders>},
    {"add_folder", command<cmd_add_folder, Request<AddFolderRequest>>},
    {"update_folder", command<cmd_update_folder, Request<UpdateFolderRequest>>},
    {"delete_folder", command<cmd_delete_folder, Request<DeleteFolderRequest>>},
    {"reorder_folders", command<cmd_reorder_folders, Request<ReorderFoldersRequest>>},
    {"list_available_icons", command<cmd_list_available_icons>},

    // Payment cards.
    {"list_cards", command<cmd_list_cards>},
    {"get_card", command<cmd_get_card, IdArgument>},
    {"add_card", command<cmd_add_card, Request<AddCardRequest>>},
    {"update_card", command<cmd_update_card, Request<UpdateCardRequest>>},
    {"delete_card", command<cmd_delete_card, Request<DeleteCardRequest>>},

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

// to_array takes its size from the list, so a line added or lost stops the build until this number
// is changed on purpose: 59 here plus exit_app and open_devtools makes 61. Only the count is
// checked; a line overwritten with a copy of another would still give 59 and pass.
static_assert(kPoolCommands.size() == 59, "61 commands, less the two that run on the host's thread");

}  // namespace

// Hands out a view of the table, not a copy. The array has static storage, so the span and
// pointers to its entries stay valid after the call.
std::span<const CommandEntry> pool_commands() { return kPoolCommands; }

// Dispatcher::knows uses this to test a name, and Impl::find falls back to it after searching the
// extra commands, so an extra command with the same name hides the one here. The names exit_app
// and open_devtools give nullptr, which is why dispatch and knows compare against them separately.
const CommandEntry* find_pool_command(std::string_view name) {
  // A scan from the top that compares only the name of each entry and stops at the first match.
  // Were a name listed twice, the later line would never be reached.
  const auto it = std::ranges::find(kPoolCommands, name, &CommandEntry::name);
  // The end test has to come before the dereference, as there is no entry at end(). The pointer
  // leads into the static table itself, so dispatch can capture it in a task that runs after the
  // lookup has returned, with nothing to free.
  return it == kPoolCommands.end() ? nullptr : &*it;
}

}  // namespace quorix::commands
