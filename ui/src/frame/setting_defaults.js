// The page's defaults, written once: the vault settings' fallbacks and bounds (the mirror starts
// from them, an answer that lacks a number falls back to them, the settings form holds to them)
// and the password generator's length. They are the core's own numbers: the core stores the
// settings and holds them to the same bounds, the page only must not act on other ones.
export const SECONDS_SETTINGS = Object.freeze({
  lock_timeout_secs: Object.freeze({ fallback: 300, min: 30, max: 3600 }),
  clipboard_clear_secs: Object.freeze({ fallback: 30, min: 5, max: 300 }),
  reveal_timeout_secs: Object.freeze({ fallback: 5, min: 3, max: 60 }),
});

// A seconds setting's number when the answer carries one, else its fallback; in milliseconds.
export function seconds_setting_ms(settings, key) {
  const value = settings?.[key];
  return (typeof value === 'number' && Number.isFinite(value) ? value : SECONDS_SETTINGS[key].fallback) * 1000;
}

export const DEFAULT_THEME = 'dark';
export const DEFAULT_DENSITY = 'comfortable';

export const GENERATED_LENGTH = Object.freeze({ fallback: 20, min: 8, max: 128 });
