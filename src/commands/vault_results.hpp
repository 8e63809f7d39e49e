// The records commands answer with, besides the vault's own records: their keys are the field names, written in
// declared order, every key always present and an absent value written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/request_fields.hpp"

namespace quorix::commands {

// The flag starts out false, so a record that nobody fills in reports no success.
struct OkResponse {
  bool ok = false;

  // The return type is deduced from the body, so the body has to stay in the header: code that
  // uses the schema must see it to know the type. The same holds for the other schemas below.
  static auto schema() {
    // The record name and the keys are plain strings next to the member pointers. Renaming a
    // member therefore does not rename its key, and a mistyped key still compiles.
    return json::record<OkResponse>(
        "OkResponse",
        required("ok", &OkResponse::ok));
  }
};

// Neither text is optional, so a missing value would go out as an empty string and not as null.
struct AppVersionResponse {
  std::string name;
  std::string version;

  static auto schema() {
    return json::record<AppVersionResponse>(
        "AppVersionResponse",
        required("name", &AppVersionResponse::name),
        required("version", &AppVersionResponse::version));
  }
};

// Describes the vault file in plain values. The hash and the leading bytes are held as text, so
// whoever fills the record has to turn the raw bytes into text first.
struct SecurityReport {
  bool ok = false;
  std::string vault_path;
  std::string file_hash_sha256;
  // 64 bits wide, so sizes past the 32-bit limit of 4,294,967,295 bytes still fit.
  std::uint64_t file_size_bytes = 0;
  std::string first_bytes_hex;

  static auto schema() {
    return json::record<SecurityReport>(
        "SecurityReport",
        required("ok", &SecurityReport::ok),
        required("vault_path", &SecurityReport::vault_path),
        required("file_hash_sha256", &SecurityReport::file_hash_sha256),
        required("file_size_bytes", &SecurityReport::file_size_bytes),
        required("first_bytes_hex", &SecurityReport::first_bytes_hex));
  }
};

// A code together with the time it has left. The two belong to the same moment and should be
// filled in together.
struct TotpCodeResponse {
  // Text and not a number, because leading zeros count: "012345" as an integer would come out as
  // 12345.
  std::string code;
  std::uint64_t seconds_remaining = 0;

  static auto schema() {
    return json::record<TotpCodeResponse>(
        "TotpCodeResponse",
        required("code", &TotpCodeResponse::code),
        required("seconds_remaining", &TotpCodeResponse::seconds_remaining));
  }
};

// The stored settings as the page sees them: never the view password's hash or the attachment salt, only whether
// a view password is set.
struct SettingsResponse {
  // The initialisers here only keep a fresh record from holding indeterminate values; they do not
  // show what the settings' own defaults are.
  std::uint64_t lock_timeout_secs = 0;
  std::uint64_t clipboard_clear_secs = 0;
  // An empty optional is written as null, which the page can tell apart from an empty string.
  std::optional<std::string> theme;
  std::optional<std::string> density;
  bool lock_on_minimize = false;
  bool lock_on_blur = false;
  std::uint64_t reveal_timeout_secs = 0;
  bool secure_mode = false;
  bool remember_view_password_session = false;
  // Nothing in this record ties the flag to the settings, so the code that builds the answer has
  // to work it out from whether a hash is stored.
  bool has_view_password = false;
  bool hide_backup_codes = false;
  bool reduced_motion = false;
  bool blur_on_focus_loss = false;
  // Holds 0 to 255. A wider number must be range-checked before it is assigned, since 300 would
  // silently become 44.
  std::uint8_t blur_strength_px = 0;
  bool blur_when_minimized = false;

  // The 15 entries match the 15 members in order. A member added above without an entry here still
  // compiles but never reaches the page.
  static auto schema() {
    return json::record<SettingsResponse>(
        "SettingsResponse",
        required("lock_timeout_secs", &SettingsResponse::lock_timeout_secs),
        required("clipboard_clear_secs", &SettingsResponse::clipboard_clear_secs),
        required("theme", &SettingsResponse::theme),
        required("density", &SettingsResponse::density),
        required("lock_on_minimize", &SettingsResponse::lock_on_minimize),
        required("lock_on_blur", &SettingsResponse::lock_on_blur),
        required("reveal_timeout_secs", &SettingsResponse::reveal_timeout_secs),
        required("secure_mode", &SettingsResponse::secure_mode),
        required("remember_view_password_session", &SettingsResponse::remember_view_password_session),
        required("has_view_password", &SettingsResponse::has_view_password),
        required("hide_backup_codes", &SettingsResponse::hide_backup_codes),
        required("reduced_motion", &SettingsResponse::reduced_motion),
        required("blur_on_focus_loss", &SettingsResponse::blur_on_focus_loss),
        required("blur_strength_px", &SettingsResponse::blur_strength_px),
        required("blur_when_minimized", &SettingsResponse::blur_when_minimized));
  }
};

// List summaries carry their times as ready-made text with the offset +00:00, made when the summary is built.
struct CardSummary {
  // The identifier is not optional, so a summary can be traced back to its card even when the
  // optional details are absent.
  Uuid id;
  std::optional<Uuid> folder_id;
  std::string name;
  std::optional<std::string> cardholder_name;
  // The record masks nothing itself: the text goes out just as it was assigned, so the masking has
  // to be done before this is set.
  std::optional<std::string> number_masked;
  // Eight bits are enough for months 1 to 12, but the type does not enforce that range.
  std::optional<std::uint8_t> expiry_month;
  // Wider than the month because a four-digit year such as 2030 does not fit in eight bits.
  std::optional<std::uint32_t> expiry_year;
  std::optional<std::string> brand;
  std::optional<std::string> icon;
  bool favorite = false;
  std::string created_at;
  std::string updated_at;

  static auto schema() {
    return json::record<CardSummary>(
        "CardSummary",
        required("id", &CardSummary::id),
        required("folder_id", &CardSummary::folder_id),
        required("name", &CardSummary::name),
        required("cardholder_name", &CardSummary::cardholder_name),
        required("number_masked", &CardSummary::number_masked),
        required("expiry_month", &CardSummary::expiry_month),
        required("expiry_year", &CardSummary::expiry_year),
        required("brand", &CardSummary::brand),
        required("icon", &CardSummary::icon),
        required("favorite", &CardSummary::favorite),
        required("created_at", &CardSummary::created_at),
        required("updated_at", &CardSummary::updated_at));
  }
};

// Holds only what a list needs to show an entry. Neither the secret nor a current code is among
// the fields, and adding one would send it out with every listing.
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

// Gives the number of codes and not the codes themselves, so listing the entries reveals none of
// them.
struct BackupCodeEntrySummary {
  Uuid id;
  std::string name;
  std::optional<std::string> issuer;
  bool favorite = false;
  std::uint64_t code_count = 0;
  // Meant to be read against code_count: 10 codes with 3 used leave 7. Both are unsigned, so a
  // used count above the total would wrap around in that subtraction.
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

// The list sits under a key of its own and is not a bare array, which leaves room for further keys
// beside it.
struct CardListResponse {
  // No cards is an empty vector; there is no separate absent state.
  std::vector<CardSummary> cards;

  static auto schema() {
    return json::record<CardListResponse>(
        "CardListResponse",
        required("cards", &CardListResponse::cards));
  }
};

// Same shape as the card list, but with its own key, so the page has to read the key that belongs
// to the command it called.
struct TotpEntryListResponse {
  std::vector<TotpEntrySummary> totp_entries;

  static auto schema() {
    return json::record<TotpEntryListResponse>(
        "TotpEntryListResponse",
        required("totp_entries", &TotpEntryListResponse::totp_entries));
  }
};

// The element type is declared earlier in the header; keep that order, as the vector names it.
struct BackupCodeEntryListResponse {
  std::vector<BackupCodeEntrySummary> backup_code_entries;

  static auto schema() {
    return json::record<BackupCodeEntryListResponse>(
        "BackupCodeEntryListResponse",
        required("backup_code_entries", &BackupCodeEntryListResponse::backup_code_entries));
  }
};

}  // namespace quorix::commands
