// The form on the lock overlay: unlocking again goes straight back to the vault as it was.
import * as core from './command_client.js';
import { by_id, hide, show } from './dom.js';
import { translate } from './i18n.js';
import { hide_lock_overlay } from './lock_overlay.js';
import { show_vault_screen } from './vault_screen.js';
import { state } from './state.js';

function show_error(text) {
  const error = by_id('relock-error');
  error.textContent = text;
  show(error);
}

export async function submit_relock(event) {
  event?.preventDefault();
  if (state.unlocking) return;
  state.unlocking = true;
  const password = by_id('relock-password').value;
  const button = by_id('relock-btn');
  button.disabled = true;
  button.textContent = translate('toast.unlocking');
  try {
    const answer = await core.unlock(password);
    if (answer?.ok === true) {
      hide(by_id('relock-error'));
      hide_lock_overlay();
      show_vault_screen();
    } else {
      show_error(translate('toast.invalidPassword'));
    }
  } catch (e) {
    show_error(core.failure_text(e));
  } finally {
    state.unlocking = false;
    button.disabled = false;
    button.textContent = translate('unlock.unlock');
  }
}

export function wire_relock_form(form) {
  form?.addEventListener('submit', submit_relock);
}
