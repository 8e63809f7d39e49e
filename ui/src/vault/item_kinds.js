// The five item kinds, named by their section values, and what the lists need of each.
import * as core from '../frame/command_client.js';

export const ITEM_KINDS = Object.freeze({
  entries: {
    list: 'entries', load: core.list_entries, answer_key: 'entries', update: core.update_entry, get: core.get_entry,
    label: 'Password',
  },
  textFiles: {
    list: 'text_files', load: core.list_text_files, answer_key: 'text_files', update: core.update_text_file,
    get: core.get_text_file, label: 'Note',
  },
  totp: {
    list: 'totp_entries', load: core.list_totp_entries, answer_key: 'totp_entries', update: core.update_totp_entry,
    get: null, label: '2FA',
  },
  backupCodes: {
    list: 'backup_code_entries', load: core.list_backup_code_entries, answer_key: 'backup_code_entries',
    update: core.update_backup_code_entry, get: core.get_backup_code_entry, label: 'Backup codes',
  },
  cards: { list: 'cards', load: core.list_cards, answer_key: 'cards', update: core.update_card, get: core.get_card, label: 'Card' },
});

// The order in which the favourites list collects its rows.
export const KIND_ORDER = Object.freeze(['entries', 'textFiles', 'totp', 'backupCodes', 'cards']);

// Title for login entries and notes, name for the others; "Untitled" when empty.
export function item_display_name(record) {
  const name = record?.title ?? record?.name ?? '';
  return name === '' ? 'Untitled' : String(name);
}
