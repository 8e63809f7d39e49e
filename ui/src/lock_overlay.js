// The opaque layer that covers the vault screen after a lock, with its form to unlock again.
import { by_id, hide, show } from './dom.js';

export function show_lock_overlay() {
  show(by_id('lock-overlay'));
  const field = by_id('relock-password');
  if (field) field.value = '';
  const error = by_id('relock-error');
  if (error) {
    error.textContent = '';
    hide(error);
  }
  field?.focus();
}

export function hide_lock_overlay() {
  hide(by_id('lock-overlay'));
  const field = by_id('relock-password');
  if (field) field.value = '';
}
