// Drawing the list column from FrontEndState and the search text. (First version: plain rows
// with their ids, so selection and the item views can be built against them.)
import { by_id, el } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { item_display_name } from './item_kinds.js';
import { matches_search } from './search_matching.js';
import { select_backup_code_entry, select_card, select_entry, select_note, select_totp_entry } from './selection.js';

const ROWS = {
  entries: { list: 'entries', attribute: 'data-id', select: (id) => select_entry(id), selected: 'selected_entry_id' },
  textFiles: { list: 'text_files', attribute: 'data-textfile-id', select: (id) => select_note(id), selected: 'selected_note_id' },
  totp: { list: 'totp_entries', attribute: 'data-totp-id', select: (id) => select_totp_entry(id), selected: 'selected_totp_id' },
  backupCodes: {
    list: 'backup_code_entries', attribute: 'data-backupcode-id', select: (id) => select_backup_code_entry(id),
    selected: 'selected_backup_code_id',
  },
  cards: { list: 'cards', attribute: 'data-card-id', select: (id) => select_card(id), selected: 'selected_card_id' },
};

export function search_text() {
  return (by_id('search-input')?.value ?? '').toLowerCase();
}

function draw(kind) {
  const spec = ROWS[kind];
  const list = by_id('entry-list');
  const q = search_text();
  const records = state[spec.list].filter((r) => matches_search(kind, r, q));
  list.className = 'entry-list';
  list.replaceChildren(...records.map((record) => {
    const row = el('div', { class: `entry-item${state[spec.selected] === record.id ? ' selected' : ''}`, [spec.attribute]: record.id },
      el('div', { class: 'entry-item-title' }, item_display_name(record)));
    row.addEventListener('click', () => spec.select(record.id));
    return row;
  }));
}

export const render_entry_list = () => draw('entries');
export const render_note_list = () => draw('textFiles');
export const render_totp_list = () => draw('totp');
export const render_backup_code_list = () => draw('backupCodes');
export const render_card_list = () => draw('cards');
export function render_favorites() {
  by_id('entry-list').replaceChildren();
}

export const LIST_RENDERERS = {
  entries: render_entry_list, textFiles: render_note_list, totp: render_totp_list,
  backupCodes: render_backup_code_list, cards: render_card_list, favorites: render_favorites,
};

export function render_current_list() {
  LIST_RENDERERS[state.section]?.();
}
