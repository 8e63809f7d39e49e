// The password-to-reveal dialog, opened from the settings dialog (which stays open beneath). It
// sets a first password to reveal, changes it, or removes it after the reveal prompt has
// checked the current one. Each opening chooses its form from whether one is set.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, hide, show, show_message } from '../frame/dom.js';
import { show_toast } from '../shared/toast.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { clear_fields, close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { set_fixed_text } from './fixed_text.js';
import { open_removal_prompt } from './reveal_prompt.js';

const DIALOG = 'view-password-modal';
const MIN_LENGTH = 6;
const PASSWORD_FIELDS = ['view-password-current', 'view-password-new', 'view-password-confirm'];

function empty_password_fields() {
  for (const id of PASSWORD_FIELDS) {
    const field = by_id(id);
    if (field) field.value = '';
  }
}

// The settings dialog's row names what its button will do next.
function show_settings_label(has_password) {
  const label = by_id('password-to-view-label');
  if (label) set_fixed_text(label, has_password ? 'Change password to reveal' : 'Set password to reveal');
}

function show_form(overlay) {
  clear_fields(overlay);
  const changing = state.has_view_password;
  (changing ? show : hide)(by_id('view-password-current-row'));
  (changing ? show : hide)(by_id('view-password-remove-btn'));
  set_fixed_text(by_id('view-password-modal-title'), changing ? 'Change password to reveal' : 'Password to reveal');
  set_fixed_text(by_id('view-password-save-btn'), changing ? 'Change password' : 'Set password');
}

export function open_view_password_dialog() {
  open_dialog(DIALOG);
  by_id(state.has_view_password ? 'view-password-current' : 'view-password-new')?.focus();
}

function close_view_password_dialog() {
  close_dialog(DIALOG);
}

// The page's own checks come first; nothing is sent while one of them fails. Passwords are sent
// as typed, blanks included.
function form_problem(changing, current, next, confirmation) {
  if (changing && current.trim() === '') return 'Enter your current password to change it';
  if ([...next].length < MIN_LENGTH) return `Password must be at least ${MIN_LENGTH} characters`;
  if (next !== confirmation) return 'New passwords do not match';
  return null;
}

export async function submit_view_password() {
  const changing = state.has_view_password;
  const error = by_id('view-password-error');
  const saved = await run_busy('setting_view_password', by_id('view-password-save-btn'), changing ? 'Changing…' : 'Saving…', async () => {
    clear_message(error);
    const [current, next, confirmation] = PASSWORD_FIELDS.map((id) => by_id(id).value);
    const problem = form_problem(changing, current, next, confirmation);
    if (problem) {
      show_message(error, problem);
      return false;
    }
    try {
      await core.set_view_password(next, confirmation, changing ? current : null);
      return true;
    } catch (e) {
      show_message(error, core.failure_text(e));
      return false;
    }
  });
  if (saved !== true) return;
  close_view_password_dialog();
  state.has_view_password = true;
  show_settings_label(true);
  empty_password_fields();
}

async function remove_view_password() {
  const removed = await run_busy('removing_view_password', by_id('view-password-remove-btn'), 'Removing…', async () => {
    try {
      await core.remove_view_password();
      return true;
    } catch (e) {
      show_toast(core.failure_text(e) || 'Failed to remove the password to reveal', 'error');
      return false;
    }
  });
  if (removed !== true) return;
  close_view_password_dialog();
  state.has_view_password = false;
  show_settings_label(false);
}

function start_view_password_removal() {
  open_removal_prompt(remove_view_password);
}

export function wire_view_password_dialog() {
  register_dialog(DIALOG, { reset: show_form, keeps_settings: true });
  by_id('view-password-save-btn')?.addEventListener('click', () => { submit_view_password(); });
  by_id('view-password-remove-btn')?.addEventListener('click', start_view_password_removal);
  by_id('view-password-cancel-btn')?.addEventListener('click', close_view_password_dialog);
  // Typed passwords never outlive the unlocked vault; the dialog itself stays under the overlay.
  forget_on_lock(empty_password_fields);
}
