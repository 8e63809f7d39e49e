// The vault document: every item, the attachment metadata, the history, the trash and the settings. Stored as
// compact JSON inside the encrypted vault file and exported as indented JSON.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "model/attachment_meta.hpp"
#include "model/backup_codes.hpp"
#include "model/card.hpp"
#include "model/entry.hpp"
#include "model/entry_history.hpp"
#include "model/folder.hpp"
#include "model/record_codec.hpp"
#include "model/text_file.hpp"
#include "model/totp_entry.hpp"
#include "model/trash_item.hpp"
#include "model/vault_settings.hpp"

namespace quorix {

// Every list keeps its order: records are appended at the end and never re-sorted.
struct Vault {
  std::vector<Entry> entries;
  std::vector<TextFile> text_files;
  std::vector<TotpEntry> totp_entries;
  std::vector<BackupCodeEntry> backup_code_entries;
  std::vector<Card> cards;
  std::vector<Folder> folders;
  std::vector<AttachmentMeta> attachments;
  std::vector<EntryHistory> history;
  std::vector<TrashItem> trash;
  VaultSettings settings;

  // The lists added after the first vault format may be missing from older files.
  static auto schema() {
    return json::record<Vault>("Vault",
                               json::required("entries", &Vault::entries),
                               json::with_default("text_files", &Vault::text_files, {}),
                               json::with_default("totp_entries", &Vault::totp_entries, {}),
                               json::with_default("backup_code_entries", &Vault::backup_code_entries, {}),
                               json::with_default("cards", &Vault::cards, {}),
                               json::required("folders", &Vault::folders),
                               json::with_default("attachments", &Vault::attachments, {}),
                               json::required("history", &Vault::history),
                               json::required("trash", &Vault::trash),
                               json::required("settings", &Vault::settings));
  }
  friend bool operator==(const Vault&, const Vault&) = default;
};

// One whole document, object or array form, with only whitespace after it. The error's message ends with
// " at line L column C"; the vault store reports it as a Serialization error (json::to_app_error).
std::expected<Vault, json::DecodeError> decode_vault(std::string_view text);
std::string encode_vault_compact(const Vault& vault);
// The same text appended to `out`, with room for it taken ahead: a large vault's text is written once instead of
// being copied over and over as its buffer grows.
void append_vault_compact(std::string& out, const Vault& vault);
std::string encode_vault_pretty(const Vault& vault);

}  // namespace quorix
