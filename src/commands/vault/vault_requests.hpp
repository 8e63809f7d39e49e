// The requests of the vault commands: opening and creating the vault, the master and view passwords, settings
// and the password generator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/frame/request_fields.hpp"

namespace quorix::commands {

// One layout, four records: unlock, create_vault, verify_master_password / erase_vault and verify_view_password.
// They differ only in the name their decoding errors carry.
template <RecordName Name>
struct PasswordRequest {
  // Plain text, which cmd_create_vault and cmd_unlock wipe through WipeOnExit on return. Decoding
  // sets no length rule: creation checks for 8 to 512 bytes itself, and unlocking tries whatever
  // was given.
  std::string password;

  static auto schema() {
    // Name is a template argument, so each alias below is a type of its own: an unlock request
    // does not compile where a create request is expected.
    return json::record<PasswordRequest>(Name.view(), required("password", &PasswordRequest::password));
  }
};


using UnlockRequest = PasswordRequest<"UnlockRequest">;
using CreateVaultRequest = PasswordRequest<"CreateVaultRequest">;
using VerifyMasterPasswordRequest = PasswordRequest<"VerifyMasterPasswordRequest">;
using VerifyViewPasswordRequest = PasswordRequest<"VerifyViewPasswordRequest">;

// Carries both passwords as they came, without comparing them or checking their length. A
// std::string does not zero its memory when destroyed, so wiping them falls to the code that takes
// the request.
struct ChangePasswordRequest {
  std::string current_password;
  std::string new_password;

  static auto schema() {
    return json::record<ChangePasswordRequest>(
        "ChangePasswordRequest",
        required("current_password", &ChangePasswordRequest::current_password),
        required("new_password", &ChangePasswordRequest::new_password));
  }
};

// current_password is left out (or null) while no view password is set.
struct SetViewPasswordRequest {
  // Absent and empty differ: once a view password is set, an absent value is answered with a
  // message asking for it, while an empty text is checked against the hash like any other.
  std::optional<std::string> current_password;
  std::string new_password;
  // Has to equal new_password byte for byte; cmd_set_view_password compares them, not the
  // decoding.
  std::string confirm_password;

  static auto schema() {
    return json::record<SetViewPasswordRequest>(
        "SetViewPasswordRequest",
        optional("current_password", &SetViewPasswordRequest::current_password),
        required("new_password", &SetViewPasswordRequest::new_password),
        required("confirm_password", &SetViewPasswordRequest::confirm_password));
  }
};

// Every setting is optional: only the ones given change.
struct SettingsUpdateRequest {
  // Held to 30..3600 when applied, so a request for 10 stores 30 instead of failing.
  std::optional<std::uint64_t> lock_timeout_secs;
  // Held to 5..300 when applied.
  std::optional<std::uint64_t> clipboard_clear_secs;
  std::optional<std::string> theme;
  std::optional<std::string> density;
  std::optional<bool> lock_on_minimize;
  std::optional<bool> lock_on_blur;
  // Held to 3..60 when applied.
  std::optional<std::uint64_t> reveal_timeout_secs;
  std::optional<bool> secure_mode;
  std::optional<bool> remember_view_password_session;
  std::optional<bool> hide_backup_codes;
  std::optional<bool> reduced_motion;
  std::optional<bool> blur_on_focus_loss;
  // Capped at 24 when applied; 0 is kept.
  std::optional<std::uint8_t> blur_strength_px;
  std::optional<bool> blur_when_minimized;

  // A further setting needs its member and its line here, and also a line in apply_settings_update
  // and in settings_response; without the former a given value is decoded but never stored.
  static auto schema() {
    return json::record<SettingsUpdateRequest>(
        "SettingsUpdateRequest",
        optional("lock_timeout_secs", &SettingsUpdateRequest::lock_timeout_secs),
        optional("clipboard_clear_secs", &SettingsUpdateRequest::clipboard_clear_secs),
        optional("theme", &SettingsUpdateRequest::theme),
        optional("density", &SettingsUpdateRequest::density),
        optional("lock_on_minimize", &SettingsUpdateRequest::lock_on_minimize),
        optional("lock_on_blur", &SettingsUpdateRequest::lock_on_blur),
        optional("reveal_timeout_secs", &SettingsUpdateRequest::reveal_timeout_secs),
        optional("secure_mode", &SettingsUpdateRequest::secure_mode),
        optional("remember_view_password_session", &SettingsUpdateRequest::remember_view_password_session),
        optional("hide_backup_codes", &SettingsUpdateRequest::hide_backup_codes),
        optional("reduced_motion", &SettingsUpdateRequest::reduced_motion),
        optional("blur_on_focus_loss", &SettingsUpdateRequest::blur_on_focus_loss),
        optional("blur_strength_px", &SettingsUpdateRequest::blur_strength_px),
        optional("blur_when_minimized", &SettingsUpdateRequest::blur_when_minimized));
  }
};

struct GeneratePasswordRequest {
  // generated_length turns an absent length into 20, while a given 0 counts as a request and
  // becomes 8, and 500 becomes 128.
  std::optional<std::uint32_t> length;
  // Optional, so that a switch left out can be told from one set to false.
  std::optional<bool> symbols;
  std::optional<bool> numbers;

  static auto schema() {
    return json::record<GeneratePasswordRequest>(
        "GeneratePasswordRequest",
        optional("length", &GeneratePasswordRequest::length),
        optional("symbols", &GeneratePasswordRequest::symbols),
        optional("numbers", &GeneratePasswordRequest::numbers));
  }
};

}  // namespace quorix::commands
