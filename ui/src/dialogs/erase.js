// The erase dialog: with the master password the core ends the session and deletes the vault
// file; the page then forgets everything of the old vault and shows the vault-creation screen.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { show_setup_screen } from '../frame/screens.js';
import { show_files_left } from '../shared/files_left.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { forget_old_vault } from '../shared/vault_state_reset.js';

const ERASE = 'erase-data-modal';

const password_field = () => by_id('erase-master-password');
const error_line = () => by_id('erase-error');

function empty_password() {
  const field = password_field();
  if (field) field.value = '';
}

export function open_erase_dialog() {
  open_dialog(ERASE);
}

function submit_erase_vault() {
  return run_busy('erasing_vault', by_id('erase-do'), null, async () => {
    clear_message(error_line());
    // sent exactly as typed; only the blank test trims
    const password = password_field().value;
    empty_password();
    if (password.trim() === '') {
      show_message(error_line(), 'Enter your master password to confirm');
      return;
    }
    let answer;
    try {
      answer = await core.erase_vault(password);
    } catch (e) {
      show_message(error_line(), core.failure_text(e) || 'Incorrect password');
      return;
    }
    close_dialog(ERASE);
    await forget_old_vault();
    show_setup_screen();
    show_files_left(answer);
  });
}

export function wire_erase_dialog() {
  register_dialog(ERASE, {
    reset: () => {
      empty_password();
      clear_message(error_line());
    },
    on_close: empty_password,
  });
  by_id('erase-do')?.addEventListener('click', () => { submit_erase_vault(); });
  by_id('erase-cancel')?.addEventListener('click', () => close_dialog(ERASE));
}

forget_on_lock(empty_password);
