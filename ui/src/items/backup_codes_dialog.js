// The dialog that adds a list of backup codes.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { clear_fields, close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { reload_backup_code_entries } from '../vault/reloads.js';
import { parse_backup_codes } from './backup_code_list.js';
import { reload_then_toast, run_save } from './item_saves.js';

const DIALOG = 'backupcode-modal';

export function open_add_backup_codes_dialog() {
  open_dialog(DIALOG);
}

export function close_add_backup_codes_dialog() {
  close_dialog(DIALOG);
}

// The page's form validation has already refused an empty name field.
export async function submit_add_backup_codes(event) {
  event?.preventDefault();
  if (state.adding_backup_codes) return;
  const name = by_id('backupcode-name').value.trim();
  const issuer = by_id('backupcode-issuer').value.trim();
  const codes = parse_backup_codes(by_id('backupcode-codes').value);
  const error = by_id('backupcode-error');
  clear_message(error);
  if (name === '') {
    show_message(error, 'Name is required');
    return;
  }
  if (codes.length === 0) {
    show_message(error, 'Enter at least one backup code (one per line or comma-separated)');
    return;
  }
  await run_save('adding_backup_codes', by_id('backupcode-save-btn'), 'Adding…', async () => {
    try {
      await core.add_backup_code_entry({ name, issuer: issuer === '' ? undefined : issuer, codes });
    } catch (e) {
      show_message(error, core.failure_text(e));
      return;
    }
    close_add_backup_codes_dialog();
    await reload_then_toast(reload_backup_code_entries, 'Backup codes added');
  });
}

export function wire_backup_codes_dialog() {
  register_dialog(DIALOG, {
    on_escape: close_add_backup_codes_dialog,
    focus: '#backupcode-name',
    reset: (overlay) => {
      by_id('backupcode-modal-title').textContent = translate('backupCode.addTitle');
      clear_fields(overlay);
    },
  });
  by_id('backupcode-cancel')?.addEventListener('click', close_add_backup_codes_dialog);
  by_id('backupcode-form')?.addEventListener('submit', submit_add_backup_codes);
  by_id('add-backupcode-btn')?.addEventListener('click', open_add_backup_codes_dialog);
}
