// The unlock screen, and the reset behind "Forgot password?".
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { confirm_reset_vault } from './reset_confirm.js';
import { forget_old_vault } from '../shared/vault_state_reset.js';
import { show_setup_screen, enter_vault_screen, prepare_vault_screen } from '../frame/screens.js';
import { show_files_left } from '../shared/files_left.js';
import { show_toast } from '../shared/toast.js';
import { attempt_unlock } from './unlock_attempt.js';
import { load_vault_settings } from '../frame/vault_settings.js';
import { is_busy } from '../shared/busy_button.js';

const clear_error = () => clear_message(by_id('unlock-error'));
const show_error = (text) => show_message(by_id('unlock-error'), text);

function submit_unlock(password) {
  if (is_busy('unlocking')) return undefined;
  clear_error();
  const button = by_id('unlock-btn');
  return attempt_unlock({
    password,
    button,
    show_error,
    on_open: async () => {
      by_id('master-password').value = '';
      prepare_vault_screen();
      await load_vault_settings();
      enter_vault_screen();
    },
  });
}

async function forgot_password() {
  if (!(await confirm_reset_vault())) return;
  let answer;
  try {
    answer = await core.reset_vault();
  } catch (e) {
    show_toast(core.failure_text(e), 'error');
    return;
  }
  await forget_old_vault();
  show_setup_screen();
  clear_error();
  show_files_left(answer);
}

export function wire_unlock_screen(root) {
  if (!root) return;
  by_id('unlock-form')?.addEventListener('submit', (event) => {
    event.preventDefault();
    submit_unlock(by_id('master-password').value);
  });
  by_id('forgot-password-btn')?.addEventListener('click', forgot_password);
  // "Wrong password" no longer holds once the user types again.
  by_id('master-password')?.addEventListener('input', clear_error);
}
