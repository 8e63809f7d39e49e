// The opaque layer that covers the vault screen after a lock, with its form to unlock again.
import { by_id, clear_message } from '../frame/dom.js';
import { set_lock_overlay_shown } from '../frame/screens.js';

export function show_lock_overlay() {
  set_lock_overlay_shown(true);
  const field = by_id('relock-password');
  if (field) field.value = '';
  clear_message(by_id('relock-error'));
  field?.focus();
}

export function hide_lock_overlay() {
  set_lock_overlay_shown(false);
  const field = by_id('relock-password');
  if (field) field.value = '';
}
