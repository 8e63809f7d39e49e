// The unlock screen, and the reset behind "Forgot password?".
import * as core from './command_client.js';
import { by_id, hide, show } from './dom.js';
import { translate } from './i18n.js';
import { forget_typed_passwords } from './password_fields.js';
import { confirm_reset_vault } from './reset_confirm.js';
import { show_setup_screen } from './screens.js';
import { show_toast } from './toast.js';
import { load_vault_settings } from './vault_settings.js';
import { show_vault_screen } from './vault_screen.js';
import { state } from './state.js';

function clear_error() {
  const error = by_id('unlock-error');
  error.textContent = '';
  hide(error);
}

function show_error(text) {
  const error = by_id('unlock-error');
  error.textContent = text;
  show(error);
}

export async function submit_unlock(password) {
  if (state.unlocking) return;
  state.unlocking = true;
  clear_error();
  const button = by_id('unlock-btn');
  const label = button.textContent;
  button.disabled = true;
  button.textContent = translate('toast.unlocking');
  try {
    const answer = await core.unlock(password);
    if (answer?.ok === true) {
      by_id('master-password').value = '';
      await load_vault_settings();
      show_vault_screen();
    } else {
      show_error(translate('toast.invalidPassword'));
    }
  } catch (e) {
    show_error(core.failure_text(e));
  } finally {
    state.unlocking = false;
    button.disabled = false;
    button.textContent = label;
  }
}

async function forgot_password() {
  if (!(await confirm_reset_vault())) return;
  try {
    await core.reset_vault();
  } catch (e) {
    show_toast(core.failure_text(e), 'error');
    return;
  }
  forget_typed_passwords();
  show_setup_screen();
  clear_error();
}

export function wire_unlock_screen(root) {
  if (!root) return;
  by_id('unlock-form')?.addEventListener('submit', (event) => {
    event.preventDefault();
    submit_unlock(by_id('master-password').value);
  });
  by_id('forgot-password-btn')?.addEventListener('click', forgot_password);
}
