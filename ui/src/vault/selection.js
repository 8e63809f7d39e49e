// Selecting an item hands it to its detail view. (First version: fetch, then draw if still wanted.)
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { render_backup_codes_detail } from '../items/backup_codes_detail.js';
import { render_card_detail } from '../items/card_detail.js';
import { render_entry_detail } from '../items/login_detail.js';
import { render_note_detail } from '../items/note_detail.js';
import { render_totp_detail } from '../items/totp_detail.js';
import { detail_ticket, set_selected_id, still_wanted } from './answer_guard.js';
import { show_detail_empty, show_detail_error, show_detail_loading } from './detail_panel.js';

async function select_fetched(kind, id, fetch, draw, failure) {
  set_selected_id(kind, id);
  const ticket = detail_ticket(kind, id);
  show_detail_loading();
  try {
    const record = await fetch(id);
    if (!still_wanted(ticket)) return;
    if (record) draw(record);
    else show_detail_empty();
  } catch (e) {
    if (still_wanted(ticket)) show_detail_error(core.failure_text(e) || failure, () => select_fetched(kind, id, fetch, draw, failure));
  }
}

export const select_entry = (id) => select_fetched('entries', id, core.get_entry, (entry) => render_entry_detail(entry), 'Could not load entry.');
export const select_note = (id) => select_fetched('textFiles', id, core.get_text_file, render_note_detail, 'Could not load note.');
export const select_backup_code_entry = (id) =>
  select_fetched('backupCodes', id, core.get_backup_code_entry, render_backup_codes_detail, 'Could not load backup codes.');
export const select_card = (id) => select_fetched('cards', id, core.get_card, render_card_detail, 'Could not load card.');

export function select_totp_entry(id) {
  set_selected_id('totp', id);
  const record = state.totp_entries.find((r) => r.id === id);
  if (record) render_totp_detail(record);
  else show_detail_empty();
}
