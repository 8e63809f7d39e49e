// The entry editor's password field: its show/hide toggle and the count line under it.
// Whether the password shows is the field's type, never read back from its text.
import { by_id } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { forget_on_lock } from '../shared/forget.js';
import { require_reveal_password } from '../shared/reveal_gate.js';

export function set_password_shown(shown) {
  const field = by_id('entry-password');
  const toggle = by_id('entry-password-toggle');
  if (field) field.type = shown ? 'text' : 'password';
  if (!toggle) return;
  const label = shown ? 'Hide password' : 'Show password';
  toggle.setAttribute('title', label);
  toggle.setAttribute('aria-label', label);
  const icon = document.createElement('span');
  icon.setAttribute('data-icon', shown ? 'eyeOff' : 'eye');
  toggle.replaceChildren(icon);
  inject_icons(toggle);
}

function is_password_shown() {
  return by_id('entry-password')?.type === 'text';
}

export function reset_password_toggle() {
  set_password_shown(false);
}

// Counted in UTF-16 code units, as the field's own length is.
export function update_password_count() {
  const field = by_id('entry-password');
  const line = by_id('entry-password-count');
  if (!field || !line) return;
  const n = field.value.length;
  line.textContent = n === 0 ? '' : `${n} character${n === 1 ? '' : 's'}`;
}

// Showing waits for the password to reveal when one is set; hiding never does. A prompt
// answered after the editor was closed or opened again shows nothing.
function toggle_password() {
  if (is_password_shown()) {
    set_password_shown(false);
    return;
  }
  const opening = state.entry_editor_opening;
  require_reveal_password(() => {
    if (state.entry_editor_opening === opening) set_password_shown(true);
  });
}

export function wire_entry_password_field() {
  by_id('entry-password')?.addEventListener('input', update_password_count);
  by_id('entry-password-toggle')?.addEventListener('click', toggle_password);
}

// A lock hides a password the editor shows, generated or revealed; the text stays typed.
forget_on_lock(reset_password_toggle);
