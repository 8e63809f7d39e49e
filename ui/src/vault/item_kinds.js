// The five item kinds, named by their section values, and what the lists need of each.
import * as core from '../frame/command_client.js';

export const ITEM_KINDS = Object.freeze({
  entries: { list: 'entries', load: core.list_entries, answer_key: 'entries', update: core.update_entry },
  textFiles: { list: 'text_files', load: core.list_text_files, answer_key: 'text_files', update: core.update_text_file },
  totp: { list: 'totp_entries', load: core.list_totp_entries, answer_key: 'totp_entries', update: core.update_totp_entry },
  backupCodes: {
    list: 'backup_code_entries', load: core.list_backup_code_entries, answer_key: 'backup_code_entries',
    update: core.update_backup_code_entry,
  },
  cards: { list: 'cards', load: core.list_cards, answer_key: 'cards', update: core.update_card },
});

// Title for login entries and notes, name for the others; "Untitled" when empty.
export function item_display_name(record) {
  const name = record?.title ?? record?.name ?? '';
  return name === '' ? 'Untitled' : name;
}
