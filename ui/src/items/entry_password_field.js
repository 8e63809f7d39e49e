// The entry editor's password field: its show/hide toggle and the count line under it.
import { by_id } from '../frame/dom.js';
import { forget_on_lock } from '../shared/forget.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { is_field_shown, set_field_shown } from './field_mask.js';
import { entry_editor_opening } from './entry_editor_openings.js';

const LABELS = Object.freeze({ show_label: 'Show password', hide_label: 'Hide password' });

export function set_password_shown(shown) {
  set_field_shown(by_id('entry-password'), by_id('entry-password-toggle'), shown, LABELS);
}

function is_password_shown() {
  return is_field_shown(by_id('entry-password'));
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
  const opening = entry_editor_opening();
  require_reveal_password(() => {
    if (entry_editor_opening() === opening) set_password_shown(true);
  });
}

export function wire_entry_password_field() {
  by_id('entry-password')?.addEventListener('input', update_password_count);
  by_id('entry-password-toggle')?.addEventListener('click', toggle_password);
}

// A lock hides a password the editor shows, generated or revealed; the text stays typed.
forget_on_lock(reset_password_toggle);
