// The opaque layer that covers the vault screen after a lock, with its form to unlock again.
import { by_id, clear_message, hide, show } from '../frame/dom.js';

export function show_lock_overlay() {
  show(by_id('lock-overlay'));
  const field = by_id('relock-password');
  if (field) field.value = '';
  clear_message(by_id('relock-error'));
  field?.focus();
}

export function hide_lock_overlay() {
  hide(by_id('lock-overlay'));
  const field = by_id('relock-password');
  if (field) field.value = '';
}
