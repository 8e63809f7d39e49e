// The dialog that adds a list of backup codes.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { is_busy } from '../shared/busy_button.js';
import { items_changed } from '../shared/item_events.js';
import { add_dialog } from './add_dialog.js';
import { parse_backup_codes } from './backup_code_list.js';

const dialog = add_dialog({
  id: 'backupcode-modal', prefix: 'backupcode', title_key: 'backupCode.addTitle', busy_flag: 'adding_backup_codes',
  reload: () => items_changed('backupCodes'), done_text: 'Backup codes added',
});

// The page's form validation has already refused an empty name field.
async function submit_add_backup_codes(event) {
  event?.preventDefault();
  if (is_busy('adding_backup_codes')) return;
  const name = by_id('backupcode-name').value.trim();
  const issuer = by_id('backupcode-issuer').value.trim();
  const codes = parse_backup_codes(by_id('backupcode-codes').value);
  dialog.clear_error();
  if (name === '') {
    dialog.refuse('Name is required');
    return;
  }
  if (codes.length === 0) {
    dialog.refuse('Enter at least one backup code (one per line or comma-separated)');
    return;
  }
  await dialog.send(() => core.add_backup_code_entry({ name, issuer: issuer === '' ? undefined : issuer, codes }));
}

export function wire_backup_codes_dialog() {
  dialog.wire(submit_add_backup_codes, 'add-backupcode-btn');
}
