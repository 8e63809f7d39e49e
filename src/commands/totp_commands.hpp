// The authenticator commands: list, current code, add (typed secret or link), update, delete into the trash.
// No answer ever carries a secret.
#pragma once

#include <cstdint>

#include "commands/authenticator_requests.hpp"
#include "commands/command_context.hpp"
#include "commands/entry_requests.hpp"
#include "commands/vault_results.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// The vault side of each command, on the open vault; the commands below add the lock and the save.
TotpEntryListResponse totp_entry_list(const Vault& vault);
Result<TotpCodeResponse> totp_code_of(const Vault& vault, const Uuid& id, std::int64_t unix_seconds);
Result<Uuid> add_totp_entry_to(Vault& vault, const AddTotpEntryRequest& request);
// Every given field is checked before any is changed.
Result<void> update_totp_entry_in(Vault& vault, const UpdateTotpEntryRequest& request);
void delete_totp_entry_from(Vault& vault, const Uuid& id);

Result<TotpEntryListResponse> cmd_list_totp_entries(CommandContext& context);
Result<TotpCodeResponse> cmd_get_totp_code(CommandContext& context, Uuid id);
Result<Uuid> cmd_add_totp_entry(CommandContext& context, AddTotpEntryRequest request);
Result<void> cmd_update_totp_entry(CommandContext& context, UpdateTotpEntryRequest request);
Result<void> cmd_delete_totp_entry(CommandContext& context, DeleteTotpEntryRequest request);

}  // namespace quorix::commands
