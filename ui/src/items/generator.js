// The password generator under the editor's password field: a preset, a length for the custom
// preset, and Generate. The core draws the characters; a PIN is drawn here, since the core's
// generator always mixes in letters and never goes below eight characters.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { GENERATED_LENGTH } from '../frame/setting_defaults.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { refresh_custom_selects } from '../shared/custom_select.js';
import { is_dialog_open } from '../shared/dialogs.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { set_password_shown, update_password_count } from './entry_password_field.js';
import { entry_editor_opening } from './entry_editor_openings.js';

// Masks a generated password shown in the field again after the vault's reveal time.
let hide_timer = null;

// Whether a generated password shown in the field is still waiting to be masked again.
export const generator_hide_pending = () => hide_timer !== null;

const GENERATOR_PRESETS = Object.freeze({
  strong: { length: 20, symbols: true, numbers: true },
  long: { length: 32, symbols: true, numbers: true },
  short: { length: 12, symbols: true, numbers: true },
  pin: { length: 6, symbols: false, numbers: true },
  alphanumeric: { length: 24, symbols: false, numbers: true },
});
const DEFAULT_PRESET = 'strong';
const PIN_DIGITS = 6;

// What to ask the core for: a preset's own shape, or for "custom" the chosen length kept
// within the core's bounds, with every character class.
export function generator_request(preset, length_text) {
  if (preset !== 'custom') return { ...(GENERATOR_PRESETS[preset] ?? GENERATOR_PRESETS[DEFAULT_PRESET]) };
  const parsed = Number.parseInt(length_text, 10);
  const { fallback, min, max } = GENERATED_LENGTH;
  const length = Number.isNaN(parsed) ? fallback : Math.min(max, Math.max(min, parsed));
  return { length, symbols: true, numbers: true };
}

// Uniform digits: bytes of 250 and above are drawn again, so every digit has 25 of 250 values.
export function random_pin(digits = PIN_DIGITS) {
  let pin = '';
  const bytes = new Uint8Array(digits * 2);
  while (pin.length < digits) {
    crypto.getRandomValues(bytes);
    for (const byte of bytes) {
      if (byte < 250 && pin.length < digits) pin += String(byte % 10);
    }
  }
  return pin;
}

export function reset_generator_choices() {
  const preset = by_id('gen-password-preset');
  const length = by_id('gen-password-length');
  if (preset) preset.value = DEFAULT_PRESET;
  if (length) length.value = String(GENERATED_LENGTH.fallback);
  refresh_custom_selects('gen-password-');
}

function cancel_hide_timer() {
  if (hide_timer !== null) clearTimeout(hide_timer);
  hide_timer = null;
}

// A generated password shows at once, without the reveal gate, for the reveal time.
function put_generated(password) {
  const field = by_id('entry-password');
  if (!field) return;
  field.value = password;
  set_password_shown(true);
  update_password_count();
  cancel_hide_timer();
  hide_timer = setTimeout(() => {
    hide_timer = null;
    set_password_shown(false);
  }, state.reveal_timeout_ms);
}

async function ask_core(request) {
  const opening = entry_editor_opening();
  const epoch = lock_epoch();
  let password;
  try {
    password = await core.generate_password(request);
  } catch {
    return; // the field stays as it was
  }
  // meant for the editor as it was when Generate was pressed
  if (opening !== entry_editor_opening() || epoch !== lock_epoch() || !is_dialog_open('entry-modal')) return;
  if (typeof password === 'string') put_generated(password);
}

async function generate_into_entry() {
  const preset = by_id('gen-password-preset')?.value || DEFAULT_PRESET;
  if (preset === 'pin') {
    put_generated(random_pin());
    return;
  }
  const request = generator_request(preset, by_id('gen-password-length')?.value);
  await run_busy('generating_password', by_id('gen-password-btn'), null, () => ask_core(request));
}

export function wire_generator() {
  by_id('gen-password-btn')?.addEventListener('click', () => { generate_into_entry(); });
}

// The field itself is hidden by the lock (see the password field); nothing is left to hide later.
forget_on_lock(cancel_hide_timer);
