// The settings dialog's form: filled from the vault's settings, read into the request that
// saves it, and applied to the page. The form itself only holds values; the dialog decides
// when they load, apply and save.
import { apply_appearance, apply_reduced_motion } from '../frame/appearance.js';
import { by_id } from '../frame/dom.js';
import { apply_translations, current_locale } from '../frame/i18n.js';
import { DEFAULT_DENSITY, DEFAULT_THEME, SECONDS_SETTINGS } from '../frame/setting_defaults.js';
import { state } from '../frame/state.js';
import { refresh_custom_selects } from '../shared/custom_select.js';
import { show_password_to_reveal_label } from './language_setting.js';

// The core holds each time to its bounds when it stores it. The form holds to the same ones
// before sending, so one number out of range never costs the other changes (the core refuses a
// negative number for the whole request) and the page acts on exactly what the vault keeps.
// An empty field, 0 or text without a number gives the fallback.
const SECONDS_FIELDS = Object.freeze([
  { id: 'setting-lock-timeout', key: 'lock_timeout_secs', mirror: 'lock_timeout_ms' },
  { id: 'setting-clipboard-clear', key: 'clipboard_clear_secs', mirror: 'clipboard_clear_ms' },
  { id: 'setting-reveal-timeout', key: 'reveal_timeout_secs', mirror: 'reveal_timeout_ms' },
].map((field) => Object.freeze({ ...field, ...SECONDS_SETTINGS[field.key] })));

// In the order they load. `mirror` names the page's own copy where the page acts on the switch;
// reduced motion acts through the root element and secure mode is only kept.
export const SWITCHES = Object.freeze([
  { id: 'toggle-lock-minimize', key: 'lock_on_minimize', mirror: 'lock_on_minimize' },
  { id: 'toggle-lock-blur', key: 'lock_on_blur', mirror: 'lock_on_blur' },
  { id: 'toggle-remember-view-password', key: 'remember_view_password_session', mirror: 'remember_view_password' },
  { id: 'toggle-secure-mode', key: 'secure_mode', mirror: null },
  { id: 'toggle-hide-backup-codes', key: 'hide_backup_codes', mirror: 'hide_backup_codes' },
  { id: 'toggle-reduced-motion', key: 'reduced_motion', mirror: null },
]);

const APPEARANCE_SELECTS = Object.freeze([
  { id: 'setting-theme', key: 'theme', fallback: DEFAULT_THEME },
  { id: 'setting-density', key: 'density', fallback: DEFAULT_DENSITY },
]);

// ---- switches ----

function is_switch_on(toggle) {
  return toggle.classList.contains('active');
}

function set_switch(toggle, on) {
  toggle.classList.toggle('active', on);
  toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
  toggle.setAttribute('aria-checked', on ? 'true' : 'false');
}

// A click on the switch, or on its row's words, flips it; the rest of the row is inert. Each
// switch is a stop in the Tab order, and Space or Enter on it flips it as a click does (a key
// held down flips it once). The switch acts only when the dialog closes with saving.
export function bind_settings_toggle(id) {
  const toggle = by_id(id);
  if (!toggle) return;
  set_switch(toggle, is_switch_on(toggle));
  toggle.addEventListener('click', () => set_switch(toggle, !is_switch_on(toggle)));
  toggle.addEventListener('keydown', (event) => {
    if (event.key !== ' ' && event.key !== 'Enter') return;
    event.preventDefault();
    if (!event.repeat) set_switch(toggle, !is_switch_on(toggle));
  });
  document.querySelector(`.settings-row-toggle[data-toggle="${id}"]`)?.addEventListener('click', (event) => {
    const target = event.target;
    if (target.tagName === 'LABEL' || target.classList?.contains('settings-row-label')) {
      set_switch(toggle, !is_switch_on(toggle));
    }
  });
}

// ---- filling ----

// A value the select does not offer would leave it showing one thing and sending another.
function set_select(select, value, fallback) {
  const offered = [...select.options].some((option) => option.value === value);
  select.value = offered ? value : fallback;
}

function whole_seconds_text(value, fallback) {
  return String(typeof value === 'number' && Number.isFinite(value) ? value : fallback);
}


// Fills the form from a get_settings answer. The page's look is left alone: a theme picked but
// not saved stays shown until the settings are next applied.
export function fill_settings_form(dialog, settings) {
  state.has_view_password = settings.has_view_password === true;
  for (const { id, key, fallback } of APPEARANCE_SELECTS) {
    const select = by_id(id);
    if (select) set_select(select, typeof settings[key] === 'string' && settings[key] !== '' ? settings[key] : fallback, fallback);
  }
  const locale = by_id('setting-locale');
  if (locale) locale.value = current_locale();
  for (const { id, key, fallback } of SECONDS_FIELDS) {
    const input = by_id(id);
    if (input) input.value = whole_seconds_text(settings[key], fallback);
  }
  show_password_to_reveal_label();
  for (const { id, key } of SWITCHES) {
    const toggle = by_id(id);
    if (toggle) set_switch(toggle, settings[key] === true);
  }
  apply_translations(dialog);
  refresh_custom_selects('setting-');
}

// ---- reading and applying ----

// The whole number the text begins with (2.9 gives 2), held to the core's bounds.
function read_seconds(text, { min, max, fallback }) {
  const seconds = Number.parseInt(String(text ?? ''), 10);
  if (!Number.isFinite(seconds) || seconds === 0) return fallback;
  return Math.min(max, Math.max(min, seconds));
}

// The request that saves the form: exactly these eleven keys.
export function read_settings_form() {
  const request = {};
  for (const { id, key, fallback } of APPEARANCE_SELECTS) request[key] = by_id(id)?.value || fallback;
  for (const field of SECONDS_FIELDS) request[field.key] = read_seconds(by_id(field.id)?.value, field);
  for (const { id, key } of SWITCHES) {
    const toggle = by_id(id);
    request[key] = toggle ? is_switch_on(toggle) : false;
  }
  return request;
}

// The page acts on the request's values at once; a new lock time counts from the next activity.
export function apply_settings_form(request) {
  for (const { key, mirror } of SECONDS_FIELDS) state[mirror] = request[key] * 1000;
  for (const { key, mirror } of SWITCHES) {
    if (mirror) state[mirror] = request[key];
  }
  apply_appearance(request.theme, request.density);
  apply_reduced_motion(request.reduced_motion);
}
