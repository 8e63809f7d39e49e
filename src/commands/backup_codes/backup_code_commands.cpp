/*
 * Carries out requests on the vault's backup-code lists. Each cmd_ function hands its work to a
 * helper that takes a plain Vault, running it inside read_vault or change_vault of the context, so
 * the helpers must only be called with the session's vault already in hand. Texts for names and
 * codes pass their checks before anything is written, and a failed check returns its error with
 * the vault untouched. Codes have no ids of their own: they are addressed by their position in the
 * stored list.
 */
#include "commands/backup_codes/backup_code_commands.hpp"

#include <algorithm>

#include "commands/backup_codes/backup_code_rules.hpp"
#include "commands/frame/item_name_rules.hpp"
#include "commands/frame/summary_time.hpp"
#include "model/item_lookup.hpp"
#include "model/trash.hpp"

namespace quorix::commands {
namespace {

// Stored codes start unused.
Result<std::vector<BackupCode>> checked_unused_codes(std::span<const std::string> requested) {
  // Blank texts are already gone here, so positions count the stored codes: " a1 ", "", "b2"
  // become a1 at 0 and b2 at 1.
  auto texts = checked_backup_codes(requested);
  if (!texts) return fail(std::move(texts.error()));
  std::vector<BackupCode> codes;
  codes.reserve(texts->size());
  for (auto& text : *texts) codes.push_back(BackupCode{std::move(text), false});
  return codes;
}

}  // namespace

// The name is checked first, so a request with a bad name and bad codes reports the name.
Result<CheckedBackupCodeList> checked_new_backup_code_list(const AddBackupCodeEntryRequest& request) {
  // Names follow the card-name rule: trimmed, 1 to 128 bytes.
  auto name = checked_card_name(request.name, "Name is required");
  if (!name) return fail(std::move(name.error()));
  auto codes = checked_unused_codes(request.codes);
  if (!codes) return fail(std::move(codes.error()));
  return CheckedBackupCodeList{std::move(*name), std::move(*codes)};
}

BackupCodeEntryListResponse backup_code_entry_list(const Vault& vault) {
  BackupCodeEntryListResponse list;
  list.backup_code_entries.reserve(vault.backup_code_entries.size());
  for (const BackupCodeEntry& e : vault.backup_code_entries) {
    const auto used = static_cast<std::uint64_t>(std::ranges::count(e.codes, true, &BackupCode::used));
    // Filled by position, so the order must follow the fields of BackupCodeEntrySummary. The two
    // counts share a type, as do the two times, and swapping either pair would still compile.
    // Three codes with one used give 3, then 1.
    list.backup_code_entries.push_back({e.id, e.name, e.issuer, e.favorite, e.codes.size(), used,
                                        summary_time_text(e.created_at), summary_time_text(e.updated_at)});
  }
  return list;
}

std::optional<BackupCodeEntry> backup_code_entry_of(const Vault& vault, const Uuid& id) {
  return item_copy(vault.backup_code_entries, id);
}

// Name and codes come from the checked list; the request still holds them as sent and supplies
// only issuer and favorite.
Uuid add_backup_code_entry_to(Vault& vault, CheckedBackupCodeList list, const AddBackupCodeEntryRequest& request) {
  // Read once, so both times of a new list are equal.
  const UtcTime now = UtcTime::now();
  vault.backup_code_entries.push_back(BackupCodeEntry{Uuid::generate_v4(), std::move(list.name), request.issuer,
                                                      request.favorite.value_or(false), std::move(list.codes), now,
                                                      now});
  return vault.backup_code_entries.back().id;
}

Result<void> update_backup_code_entry_in(Vault& vault, const UpdateBackupCodeEntryRequest& request) {
  BackupCodeEntry* list = find_item(vault.backup_code_entries, request.id);
  if (!list) return fail(AppError::not_found());
  // Checked values wait in locals until all checks have passed: a good name sent with 21 non-blank
  // codes leaves the old name in place.
  std::optional<std::string> name;
  if (request.name) {
    auto checked = checked_card_name(*request.name, "Name cannot be empty");
    if (!checked) return fail(std::move(checked.error()));
    name = std::move(*checked);
  }
  std::optional<std::vector<BackupCode>> codes;
  // A given list with no usable code is refused, so an update cannot empty a stored list.
  if (request.codes) {
    auto checked = checked_unused_codes(*request.codes);
    if (!checked) return fail(std::move(checked.error()));
    codes = std::move(*checked);
  }
  if (name) list->name = std::move(*name);
  if (request.issuer) list->issuer = *request.issuer;
  if (request.favorite) list->favorite = *request.favorite;
  if (codes) list->codes = std::move(*codes);  // new codes are all unused, whatever was used before
  // Moves even when the request gave nothing but the id.
  list->updated_at = UtcTime::now();
  return {};
}

Result<void> mark_backup_code_used_in(Vault& vault, const MarkBackupCodeUsedRequest& request) {
  BackupCodeEntry* list = find_item(vault.backup_code_entries, request.id);
  if (!list) return fail(AppError::not_found());
  // Positions start at 0: with three codes, 0 to 2 pass and 3 is refused. Comparing before the
  // cast below keeps a large value from being narrowed into a valid position.
  if (request.index.value >= list->codes.size())
    return fail(AppError::serialization("Invalid backup code index"));
  // Marking a used code again succeeds too and still renews updated_at.
  list->codes[static_cast<std::size_t>(request.index.value)].used = true;
  list->updated_at = UtcTime::now();
  return {};
}

void delete_backup_code_entry_from(Vault& vault, const Uuid& id) {
  delete_into_trash(vault, vault.backup_code_entries, id, TrashItemType::BackupCodeEntry, backup_code_entry_to_value);
}


Result<BackupCodeEntryListResponse> cmd_list_backup_code_entries(CommandContext& context) {
  return context.read_vault([](const store::Session& s) -> Result<BackupCodeEntryListResponse> {
    return backup_code_entry_list(s.vault);
  });
}

Result<std::optional<BackupCodeEntry>> cmd_get_backup_code_entry(CommandContext& context, Uuid id) {
  return context.read_vault([&](const store::Session& s) -> Result<std::optional<BackupCodeEntry>> {
    return backup_code_entry_of(s.vault, id);
  });
}

Result<Uuid> cmd_add_backup_code_entry(CommandContext& context, AddBackupCodeEntryRequest request) {
  // Name and codes are checked before the lock: a bad list is refused even with no vault open.
  auto checked = checked_new_backup_code_list(request);
  if (!checked) return fail(std::move(checked.error()));
  // The callback moves the checked list out, so it can serve one run only.
  return context.change_vault([&](store::Session& s) -> Result<Uuid> {
    return add_backup_code_entry_to(s.vault, std::move(*checked), request);
  });
}

Result<void> cmd_update_backup_code_entry(CommandContext& context, UpdateBackupCodeEntryRequest request) {
  return context.change_vault([&](store::Session& s) { return update_backup_code_entry_in(s.vault, request); });
}

Result<void> cmd_mark_backup_code_used(CommandContext& context, MarkBackupCodeUsedRequest request) {
  return context.change_vault([&](store::Session& s) { return mark_backup_code_used_in(s.vault, request); });
}

Result<void> cmd_delete_backup_code_entry(CommandContext& context, DeleteBackupCodeEntryRequest request) {
  // The helper returns nothing, so success does not tell whether the id was found.
  return context.change_vault([&](store::Session& s) -> Result<void> {
    delete_backup_code_entry_from(s.vault, request.id);
    return {};
  });
}

}  // namespace quorix::commands
