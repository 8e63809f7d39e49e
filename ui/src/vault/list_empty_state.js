// What the list column shows when a list has no row: the kind's icon, a title and a hint, and
// while a search is typed a button that clears it.
import { el } from '../frame/dom.js';
import { icon_box } from './list_rows.js';

const SEARCH_HINT = 'Try a different search or check spelling.';

const EMPTY_STATES = {
  entries: { icon: 'key', searching: 'No matching entries', empty: 'No entries yet', hint: 'Click "Add entry" to create your first one' },
  textFiles: { icon: 'fileText', searching: 'No matching notes', empty: 'No secure notes yet', hint: 'Click "New note" to create one' },
  totp: {
    icon: 'totp', searching: 'No matching 2FA codes', empty: 'No 2FA codes yet',
    hint: 'Click "Add 2FA" to add Google Authenticator, GitHub, etc.',
  },
  backupCodes: {
    icon: 'backup', searching: 'No matching backup codes', empty: 'No backup codes yet',
    hint: 'Click "Add backup codes" to store 2FA recovery codes',
  },
  cards: { icon: 'credit', searching: 'No matching cards', empty: 'No cards yet', hint: 'Click "Add card" to store debit or credit cards' },
  favorites: { icon: 'star', searching: 'No matching favorites', empty: 'No favorites yet', hint: 'Star any item to see it here' },
};

// Fills `list` (whose class names the caller has set) with the empty state of the kind.
export function draw_empty_state(list, kind, searching, clear_search) {
  const text = EMPTY_STATES[kind];
  const parts = [
    icon_box('empty-state-icon', text.icon),
    el('p', { class: 'empty-state-title' }, searching ? text.searching : text.empty),
    el('p', { class: 'empty-state-hint' }, searching ? SEARCH_HINT : text.hint),
  ];
  if (searching) {
    const button = el('button', { type: 'button', id: 'empty-clear-search', class: 'btn btn-ghost empty-state-clear-search' }, 'Clear search');
    button.addEventListener('click', clear_search);
    parts.push(button);
  }
  list.replaceChildren(...parts);
}
