// The form on the lock overlay: unlocking again goes straight back to the vault as it was.
import { enter_vault_screen } from '../frame/screens.js';
import { by_id, clear_message, hide, show_message } from '../frame/dom.js';
import { hide_lock_overlay } from './lock_overlay.js';
import { attempt_unlock } from './unlock_attempt.js';

const show_error = (text) => show_message(by_id('relock-error'), text);

function submit_relock(event) {
  event?.preventDefault();
  return attempt_unlock({
    password: by_id('relock-password').value,
    button: by_id('relock-btn'),
    show_error,
    on_open: () => {
      hide(by_id('relock-error'));
      hide_lock_overlay();
      enter_vault_screen();
    },
  });
}

export function wire_relock_form(form) {
  form?.addEventListener('submit', submit_relock);
  // "Wrong password" no longer holds once the user types again.
  by_id('relock-password')?.addEventListener('input', () => clear_message(by_id('relock-error')));
}
