// The master-password change: the current password and the new one twice; the core checks the
// current one and re-encrypts the vault under the new one. The vault stays unlocked.
//
// Master passwords typed here are never kept longer than needed: the three fields are emptied
// when the dialog closes however it closes (a change that went through closes it) and when the
// vault locks. A change the core refused (a wrong current password, say) leaves them as typed,
// to be put right and sent again.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';

const DIALOG = 'change-password-modal';
const FIELDS = ['change-current', 'change-new', 'change-confirm'];
const MIN_LENGTH = 8;

function empty_fields() {
  for (const id of FIELDS) {
    const field = by_id(id);
    if (field) field.value = '';
  }
}

export function open_change_password_dialog() {
  open_dialog(DIALOG);
}

function close_change_password_dialog() {
  close_dialog(DIALOG);
}

// The page's own checks, before anything is sent. The length counts UTF-16 code units, as the
// field's own minimum length does.
function form_problem(next, confirmation) {
  if (next !== confirmation) return 'New passwords do not match';
  if (next.length < MIN_LENGTH) return 'Password must be at least 8 characters';
  return null;
}

async function submit_change_master_password(event) {
  event?.preventDefault();
  const form = by_id('change-password-form');
  const error = by_id('change-password-error');
  const [current, next, confirmation] = FIELDS.map((id) => by_id(id).value);
  const changed = await run_busy('changing_master_password', form.querySelector('button[type=submit]'), 'Changing…', async () => {
    clear_message(error);
    const problem = form_problem(next, confirmation);
    if (problem) {
      show_message(error, problem);
      return false;
    }
    try {
      await core.change_master_password(current, next);
      return true;
    } catch (e) {
      show_message(error, core.failure_text(e));
      return false;
    }
  });
  if (changed === true) close_change_password_dialog();
}

export function wire_change_password_dialog() {
  register_dialog(DIALOG, {
    backdrop_closes: false,
    on_escape: close_change_password_dialog,
    reset: () => {
      empty_fields();
      clear_message(by_id('change-password-error'));
    },
    on_close: empty_fields,
  });
  by_id('change-password-form')?.addEventListener('submit', (event) => { submit_change_master_password(event); });
  by_id('change-password-cancel')?.addEventListener('click', close_change_password_dialog);
  forget_on_lock(empty_fields);
}
