// The confirmation in front of "Forgot password?": it answers true only for Reset vault.
import { by_id } from '../frame/dom.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';

let pending = null;

function answer(value) {
  const resolve = pending;
  pending = null;
  close_dialog('reset-confirm-modal');
  resolve?.(value);
}

export function wire_reset_confirm() {
  register_dialog('reset-confirm-modal', { on_backdrop: () => answer(false), focus: '#reset-confirm-cancel' });
  by_id('reset-confirm-ok')?.addEventListener('click', () => answer(true));
  by_id('reset-confirm-cancel')?.addEventListener('click', () => answer(false));
}

export function confirm_reset_vault() {
  if (pending) answer(false);
  return new Promise((resolve) => {
    pending = resolve;
    open_dialog('reset-confirm-modal');
  });
}
