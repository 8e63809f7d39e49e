// The settings mirror: the few vault settings the page acts on, loaded from the core.
import * as core from './command_client.js';
import { apply_appearance, apply_reduced_motion } from './appearance.js';
import { DEFAULT_DENSITY, DEFAULT_THEME, seconds_setting_ms } from './setting_defaults.js';
import { state } from './state.js';

function apply_settings_answer(settings) {
  state.lock_timeout_ms = seconds_setting_ms(settings, 'lock_timeout_secs');
  state.clipboard_clear_ms = seconds_setting_ms(settings, 'clipboard_clear_secs');
  state.reveal_timeout_ms = seconds_setting_ms(settings, 'reveal_timeout_secs');
  state.lock_on_minimize = settings.lock_on_minimize === true;
  state.lock_on_blur = settings.lock_on_blur === true;
  state.has_view_password = settings.has_view_password === true;
  state.remember_view_password = settings.remember_view_password_session === true;
  state.hide_backup_codes = settings.hide_backup_codes === true;
}

// Without an open vault the page shows the default look and keeps its mirror as it is.
export async function load_vault_settings() {
  let settings;
  try {
    settings = await core.get_settings();
  } catch {
    apply_appearance(DEFAULT_THEME, DEFAULT_DENSITY);
    apply_reduced_motion(false);
    return;
  }
  apply_settings_answer(settings ?? {});
  apply_appearance(settings?.theme, settings?.density);
  apply_reduced_motion(settings?.reduced_motion === true);
}
