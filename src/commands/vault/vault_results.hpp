// The records the vault commands answer with: their keys are the field names, written in declared order, every key
// always present and an absent value written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

struct OkResponse {
  bool ok = false;

  static auto schema() {
    return json::record<OkResponse>(
        "OkResponse",
        required("ok", &OkResponse::ok));
  }
};

// What an erase or reset could not remove of the old vault's files, once its vault file was gone: the names
// relative to the data folder. The commands answer null when everything went, so this is there only to report.
struct LeftoverFiles {
  std::vector<std::string> files_not_removed;

  static auto schema() {
    return json::record<LeftoverFiles>(
        "LeftoverFiles",
        required("files_not_removed", &LeftoverFiles::files_not_removed));
  }
};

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

struct SecurityReport {
  bool ok = false;
  std::string vault_path;
  std::string file_hash_sha256;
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

// The stored settings as the page sees them: never the view password's hash or the attachment salt, only whether
// a view password is set.
struct SettingsResponse {
  std::uint64_t lock_timeout_secs = 0;
  std::uint64_t clipboard_clear_secs = 0;
  std::optional<std::string> theme;
  std::optional<std::string> density;
  bool lock_on_minimize = false;
  bool lock_on_blur = false;
  std::uint64_t reveal_timeout_secs = 0;
  bool secure_mode = false;
  bool remember_view_password_session = false;
  bool has_view_password = false;
  bool hide_backup_codes = false;
  bool reduced_motion = false;
  bool blur_on_focus_loss = false;
  std::uint8_t blur_strength_px = 0;
  bool blur_when_minimized = false;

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

}  // namespace quorix::commands
