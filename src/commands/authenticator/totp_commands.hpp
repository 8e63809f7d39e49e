// The authenticator commands: list, current code, add (typed secret or link), update, delete into the trash.
// No answer ever carries a secret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/authenticator/authenticator_requests.hpp"
#include "commands/frame/command_context.hpp"
#include "commands/frame/request_fields.hpp"
#include "model/app_error.hpp"
#include "model/vault.hpp"

namespace quorix::commands {

// An entry as the list shows it, never with its secret; its times are ready-made text with the offset +00:00.
struct TotpEntrySummary {
  Uuid id;
  std::string name;
  std::optional<std::string> issuer;
  bool favorite = false;
  std::string created_at;
  std::string updated_at;

  static auto schema() {
    return json::record<TotpEntrySummary>(
        "TotpEntrySummary",
        required("id", &TotpEntrySummary::id),
        required("name", &TotpEntrySummary::name),
        required("issuer", &TotpEntrySummary::issuer),
        required("favorite", &TotpEntrySummary::favorite),
        required("created_at", &TotpEntrySummary::created_at),
        required("updated_at", &TotpEntrySummary::updated_at));
  }
};

struct TotpEntryListResponse {
  std::vector<TotpEntrySummary> totp_entries;

  static auto schema() {
    return json::record<TotpEntryListResponse>(
        "TotpEntryListResponse",
        required("totp_entries", &TotpEntryListResponse::totp_entries));
  }
};

struct TotpCodeResponse {
  std::string code;
  std::uint64_t seconds_remaining = 0;

  static auto schema() {
    return json::record<TotpCodeResponse>(
        "TotpCodeResponse",
        required("code", &TotpCodeResponse::code),
        required("seconds_remaining", &TotpCodeResponse::seconds_remaining));
  }
};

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
