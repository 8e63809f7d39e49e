/*
 * Each command wraps a function that works on the open vault alone: reads go through `read_vault`,
 * changes through `change_vault`. Adding and updating take their values from the entry rules,
 * which check them before the vault is touched. A code is computed afresh from the stored secret
 * on each request.
 */
#include "commands/authenticator/totp_commands.hpp"

#include "commands/authenticator/totp_code.hpp"
#include "commands/authenticator/totp_entry_rules.hpp"
#include "commands/frame/summary_time.hpp"
#include "model/item_lookup.hpp"
#include "model/trash.hpp"

namespace quorix::commands {
TotpEntryListResponse totp_entry_list(const Vault& vault) {
  TotpEntryListResponse list;
  list.totp_entries.reserve(vault.totp_entries.size());
  // The fields are matched by position, so their order must follow `TotpEntrySummary`; the secret
  // is left out.
  for (const TotpEntry& e : vault.totp_entries)
    list.totp_entries.push_back({e.id, e.name, e.issuer, e.favorite, summary_time_text(e.created_at),
                                 summary_time_text(e.updated_at)});
  return list;
}

Result<TotpCodeResponse> totp_code_of(const Vault& vault, const Uuid& id, std::int64_t unix_seconds) {
  const TotpEntry* entry = find_item(vault.totp_entries, id);
  if (!entry) return fail(AppError::not_found());
  // The stored fields are checked again here, so an entry whose secret cannot be decoded fails
  // with a text instead of giving a code.
  auto code = totp_code_for_entry(entry->secret, entry->issuer, entry->name, unix_seconds);
  if (!code) return fail(std::move(code.error()));
  return TotpCodeResponse{std::move(code->code), code->seconds_remaining};
}

Result<Uuid> add_totp_entry_to(Vault& vault, const AddTotpEntryRequest& request) {
  auto fields = new_totp_entry_fields(request.name, request.secret, request.otpauth_url, request.issuer);
  if (!fields) return fail(std::move(fields.error()));
  // One reading serves both times, so a new entry has equal creation and update times.
  const UtcTime now = UtcTime::now();
  TotpEntry entry{Uuid::generate_v4(), std::move(fields->name), std::move(fields->secret), std::move(fields->issuer),
                  request.favorite.value_or(false), now, now};
  vault.totp_entries.push_back(std::move(entry));
  // `entry` has been moved from, so the id is read from the stored element.
  return vault.totp_entries.back().id;
}

Result<void> update_totp_entry_in(Vault& vault, const UpdateTotpEntryRequest& request) {
  TotpEntry* entry = find_item(vault.totp_entries, request.id);
  if (!entry) return fail(AppError::not_found());
  // Must stay ahead of the assignments: a refused field then leaves the entry as it was.
  auto changes = checked_totp_changes(request.name, request.secret, request.issuer);
  if (!changes) return fail(std::move(changes.error()));
  if (changes->name) entry->name = std::move(*changes->name);
  if (changes->secret) entry->secret = std::move(*changes->secret);
  // An absent issuer keeps the stored one, so this path cannot clear it to nothing; an empty text
  // does replace it.
  if (changes->issuer) entry->issuer = std::move(*changes->issuer);
  if (request.favorite) entry->favorite = *request.favorite;
  // Set even when the request names no field to change.
  entry->updated_at = UtcTime::now();
  return {};
}

void delete_totp_entry_from(Vault& vault, const Uuid& id) {
  // No result comes back, so the caller cannot tell whether the id matched an entry.
  delete_into_trash(vault, vault.totp_entries, id, TrashItemType::TotpEntry, totp_entry_to_value);
}


Result<TotpEntryListResponse> cmd_list_totp_entries(CommandContext& context) {
  // The return type is spelled out because the lambda returns a bare list, which has to become a
  // `Result`.
  return context.read_vault([](const store::Session& s) -> Result<TotpEntryListResponse> {
    return totp_entry_list(s.vault);
  });
}

Result<TotpCodeResponse> cmd_get_totp_code(CommandContext& context, Uuid id) {
  return context.read_vault(
      [&](const store::Session& s) { return totp_code_of(s.vault, id, UtcTime::now().seconds); });
}

Result<Uuid> cmd_add_totp_entry(CommandContext& context, AddTotpEntryRequest request) {
  return context.change_vault([&](store::Session& s) { return add_totp_entry_to(s.vault, request); });
}

Result<void> cmd_update_totp_entry(CommandContext& context, UpdateTotpEntryRequest request) {
  return context.change_vault([&](store::Session& s) { return update_totp_entry_in(s.vault, request); });
}

Result<void> cmd_delete_totp_entry(CommandContext& context, DeleteTotpEntryRequest request) {
  // `return {}` gives no type to deduce, so it is written out.
  return context.change_vault([&](store::Session& s) -> Result<void> {
    delete_totp_entry_from(s.vault, request.id);
    return {};
  });
}

}  // namespace quorix::commands
