// The six lists of the list column, each drawn whole from FrontEndState and the search text:
// the kind's records filtered by the search (and, for login entries, by the folder filter),
// sorted for login entries and cards, as rows or as the kind's empty state.
import { by_id, el } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { selected_id } from '../detail/answer_guard.js';
import { card_expiry, days_until_expiry, EXPIRY_WARNING_DAYS } from '../detail/card_expiry.js';
import { ITEM_KINDS, KIND_ORDER, item_display_name } from './item_kinds.js';
import { draw_empty_state } from './list_empty_state.js';
import { filter_by_search, matches_search } from './list_filter.js';
import { favorite_row, icon_box, item_row_builder, login_row } from './list_rows.js';
import { sort_by_display_name, sort_cards, sort_entries } from './list_sort.js';
import { built_rows, draw_rows, forget_rows } from './list_window.js';
import { render_section } from './render_section.js';

// The search box's text, lower-cased and not trimmed.
function search_text() {
  return (by_id('search-input')?.value ?? '').toLowerCase();
}

// Each kind's own class beside `entry-list`, on its rows and on its empty state alike.
const LIST_CLASS = { entries: '', textFiles: '', totp: 'entry-list-totp', backupCodes: 'entry-list-backup', cards: 'entry-list-cards', favorites: '' };

function list_class(kind, empty) {
  return ['entry-list', empty && 'empty-state', LIST_CLASS[kind]].filter(Boolean).join(' ');
}

function clear_search() {
  const field = by_id('search-input');
  if (field) field.value = '';
  render_section();
}

// What the list column showed last. Drawn again (a selection, a star, a copy, a reload), the same
// list keeps its scroll position; another kind's list, another folder or another search text
// starts at the top, and so does another order, but for the selected row, which stays in view
// when it was.
let drawn = { kind: null, folder: null, query: null, order: null };

// leading: nodes before the rows (a banner); order: the list's sort key, if it has one.
function draw(kind, records, build_row, q, { leading = [], order = null } = {}) {
  const list = by_id('entry-list');
  if (!list) return;
  const folder = kind === 'entries' ? folder_filter_id() : null;
  const same_list = kind === drawn.kind && folder === drawn.folder;
  const same_search = same_list && q === drawn.query;
  const same_order = order === drawn.order;
  drawn = { kind, folder, query: q, order };
  if (records.length === 0) {
    forget_rows();
    list.className = list_class(kind, true);
    draw_empty_state(list, kind, q !== '', clear_search);
    return;
  }
  list.className = list_class(kind, false);
  draw_rows(list, leading, records, build_row, {
    fresh: !same_search || !same_order,
    selected: same_search ? selection_test(kind) : null,
  });
}

// Whether a record of the kind's list is the selected one.
function selection_test(kind) {
  if (kind === 'favorites') {
    return ({ kind: of_kind, record }) => of_kind === state.selected_favorite_kind && record.id === state.selected_favorite_id;
  }
  const id = selected_id(kind);
  return (record) => id !== null && record.id === id;
}

// The folder the login list is narrowed to; Secure notes' "notes" names no folder.
function folder_filter_id() {
  const filter = state.folder_filter;
  return filter === null || filter === undefined || filter === 'notes' ? null : filter;
}

// The login entries as the list shows them, top to bottom.
export function shown_entries() {
  const folder = folder_filter_id();
  const sorted = sort_entries(state.entries, state.entry_sort);
  const in_folder = folder === null ? sorted : sorted.filter((e) => e.folder_id === folder);
  return filter_by_search('entries', in_folder, search_text());
}

export function render_entry_list() {
  draw('entries', shown_entries(), login_row, search_text(), { order: state.entry_sort });
}

function render_plain_list(kind) {
  const q = search_text();
  draw(kind, filter_by_search(kind, state[ITEM_KINDS[kind].list], q), item_row_builder(kind), q);
}

export const render_note_list = () => render_plain_list('textFiles');
const render_totp_list = () => render_plain_list('totp');
const render_backup_code_list = () => render_plain_list('backupCodes');

// "All cards in good standing" when some shown card has an expiry and every such card is more
// than 60 days from it.
function good_standing_banner(cards, today) {
  const dated = cards.filter((card) => card_expiry(card) !== null);
  if (dated.length === 0 || !dated.every((card) => days_until_expiry(card, today) > EXPIRY_WARNING_DAYS)) return [];
  return [el('div', { id: 'cards-good-standing', class: 'cards-good-standing' },
    icon_box('cards-good-standing-icon', 'check'), 'All cards in good standing')];
}

export function render_card_list() {
  const q = search_text();
  const today = new Date();
  const cards = filter_by_search('cards', sort_cards(state.cards, state.card_sort), q);
  draw('cards', cards, item_row_builder('cards', today), q, { leading: good_standing_banner(cards, today), order: state.card_sort });
}

// Every favourite of the five lists, as { kind, record }, by display name.
function favorite_rows() {
  const rows = [];
  for (const kind of KIND_ORDER) {
    for (const record of state[ITEM_KINDS[kind].list]) {
      if (record?.favorite === true) rows.push({ kind, record });
    }
  }
  return sort_by_display_name(rows, item_display_name);
}

export function render_favorites() {
  const q = search_text();
  const rows = favorite_rows().filter(({ record }) => matches_search('favorites', record, q));
  draw('favorites', rows, favorite_row, q);
}

export const LIST_RENDERERS = {
  entries: render_entry_list, textFiles: render_note_list, totp: render_totp_list,
  backupCodes: render_backup_code_list, cards: render_card_list, favorites: render_favorites,
};

export function render_current_list() {
  LIST_RENDERERS[state.section]?.();
}

// Moves the `selected` class at once, before the list is next drawn.
export function mark_selected_row(attribute, id) {
  for (const row of built_rows()) row.classList.toggle('selected', row.getAttribute(attribute) === id);
}
