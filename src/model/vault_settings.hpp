// The per-vault settings: the user's preferences and two security values (the reveal-password hash and the
// attachment-key salt). The member values below are those a stored record takes for a field it lacks; a new
// vault's initial values belong to vault creation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/record_codec.hpp"

namespace quorix {

struct VaultSettings {
  std::uint64_t lock_timeout_secs = 0;
  std::uint64_t clipboard_clear_secs = 0;
  std::optional<std::string> theme;
  std::optional<std::string> density;
  bool lock_on_minimize = false;
  bool lock_on_blur = false;
  std::uint64_t reveal_timeout_secs = 0;
  bool secure_mode = false;
  bool remember_view_password_session = false;
  std::optional<std::string> view_password_hash;  // PHC string; absent when no reveal password is set
  bool hide_backup_codes = false;
  bool reduced_motion = false;
  bool blur_on_focus_loss = true;
  std::uint8_t blur_strength_px = 12;
  bool blur_when_minimized = false;
  std::optional<std::vector<std::uint8_t>> attachment_salt;  // 16 bytes when valid; any length is kept

  // The two security values are left out of the JSON when absent (files written before they existed lack them).
  static auto schema() {
    using S = VaultSettings;
    return json::record<S>(
        "VaultSettings",
        json::required("lock_timeout_secs", &S::lock_timeout_secs),
        json::required("clipboard_clear_secs", &S::clipboard_clear_secs),
        json::optional("theme", &S::theme),
        json::optional("density", &S::density),
        json::required("lock_on_minimize", &S::lock_on_minimize),
        json::required("lock_on_blur", &S::lock_on_blur),
        json::required("reveal_timeout_secs", &S::reveal_timeout_secs),
        json::required("secure_mode", &S::secure_mode),
        json::with_default("remember_view_password_session", &S::remember_view_password_session, false),
        json::with_default("view_password_hash", &S::view_password_hash, std::nullopt).omitted_when_absent(),
        json::with_default("hide_backup_codes", &S::hide_backup_codes, false),
        json::with_default("reduced_motion", &S::reduced_motion, false),
        json::with_default("blur_on_focus_loss", &S::blur_on_focus_loss, true),
        json::with_default("blur_strength_px", &S::blur_strength_px, 12),
        json::with_default("blur_when_minimized", &S::blur_when_minimized, false),
        json::with_default("attachment_salt", &S::attachment_salt, std::nullopt).omitted_when_absent());
  }
  friend bool operator==(const VaultSettings&, const VaultSettings&) = default;
};

}  // namespace quorix
