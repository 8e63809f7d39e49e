#include "commands/vault/settings_commands.hpp"

#include "commands/vault/settings_bounds.hpp"
#include "trace/command_trace.hpp"

namespace quorix::commands {
namespace {

template <class T>
void apply(T& setting, const std::optional<T>& given) {
  if (given) setting = *given;
}

template <class T, class Bound>
void apply(T& setting, const std::optional<T>& given, Bound bound) {
  if (given) setting = bound(*given);
}

// The fields in the order they are applied; none can fail, so either all given fields change or none.
void apply_settings_update(VaultSettings& s, const SettingsUpdateRequest& r) {
  apply(s.lock_timeout_secs, r.lock_timeout_secs, bound_lock_timeout_secs);
  apply(s.clipboard_clear_secs, r.clipboard_clear_secs, bound_clipboard_clear_secs);
  if (r.theme) s.theme = *r.theme;  // as it arrives, the empty text included
  if (r.density) s.density = *r.density;
  apply(s.lock_on_minimize, r.lock_on_minimize);
  apply(s.lock_on_blur, r.lock_on_blur);
  apply(s.reveal_timeout_secs, r.reveal_timeout_secs, bound_reveal_timeout_secs);
  apply(s.secure_mode, r.secure_mode);
  apply(s.remember_view_password_session, r.remember_view_password_session);
  apply(s.hide_backup_codes, r.hide_backup_codes);
  apply(s.reduced_motion, r.reduced_motion);
  apply(s.blur_on_focus_loss, r.blur_on_focus_loss);
  apply(s.blur_strength_px, r.blur_strength_px, bound_blur_strength_px);
  apply(s.blur_when_minimized, r.blur_when_minimized);
}

// The hash itself is never handed out, only whether there is one; the attachment salt not at all.
SettingsResponse settings_response(const VaultSettings& s) {
  return SettingsResponse{
      .lock_timeout_secs = s.lock_timeout_secs,
      .clipboard_clear_secs = s.clipboard_clear_secs,
      .theme = s.theme,
      .density = s.density,
      .lock_on_minimize = s.lock_on_minimize,
      .lock_on_blur = s.lock_on_blur,
      .reveal_timeout_secs = s.reveal_timeout_secs,
      .secure_mode = s.secure_mode,
      .remember_view_password_session = s.remember_view_password_session,
      .has_view_password = s.view_password_hash.has_value(),
      .hide_backup_codes = s.hide_backup_codes,
      .reduced_motion = s.reduced_motion,
      .blur_on_focus_loss = s.blur_on_focus_loss,
      .blur_strength_px = s.blur_strength_px,
      .blur_when_minimized = s.blur_when_minimized,
  };
}

}  // namespace

Result<SettingsResponse> cmd_get_settings(CommandContext& context) {
  return context.read_vault([](const store::Session& session) -> Result<SettingsResponse> {
    return settings_response(session.vault.settings);
  });
}

Result<void> cmd_update_settings(CommandContext& context, SettingsUpdateRequest request) {
  trace::trace_command("update_settings", "update settings");
  // Saved even when nothing was given or nothing changed.
  return context.change_vault([&](store::Session& session) -> Result<void> {
    apply_settings_update(session.vault.settings, request);
    return {};
  });
}

}  // namespace quorix::commands
