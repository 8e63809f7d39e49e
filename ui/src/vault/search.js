// The search box over the item list: every keystroke redraws the current section's list from
// memory (nothing goes to the core), and the last five searches are offered under the field.
// The search text lives only in the field; the recent searches live in local storage.
import { by_id, el, hide, show } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { read_key, STORAGE_KEYS, write_key } from '../frame/storage.js';
import { forget_on_erase } from '../shared/forget.js';
import { open_popover } from '../shared/popover.js';
import { render_current_list } from './lists.js';

const RECENT_SEARCHES_LIMIT = 5;

// Long enough for a click on a recent search to land before the list goes away.
const HIDE_AFTER_BLUR_MS = 150;

const PLACEHOLDER_KEYS = {
  entries: 'vault.searchEntries',
  textFiles: 'vault.searchNotes',
  totp: 'vault.searchTotp',
  backupCodes: 'vault.searchBackupCodes',
  cards: 'vault.searchCards',
  favorites: 'vault.searchFavorites',
};

export function update_search_placeholder() {
  const field = by_id('search-input');
  const key = PLACEHOLDER_KEYS[state.section];
  if (field && key) field.setAttribute('placeholder', translate(key));
}

function redraw_searched_list() {
  render_current_list();
}

// ---- the stored list ----

function load_recent_searches() {
  const stored = read_key(STORAGE_KEYS.recent_searches);
  if (!stored) return [];
  try {
    const parsed = JSON.parse(stored);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter((text) => typeof text === 'string').slice(0, RECENT_SEARCHES_LIMIT);
  } catch {
    return [];
  }
}

export function record_recent_search(text) {
  const query = String(text ?? '').trim();
  if (query === '') return;
  const list = [query, ...load_recent_searches().filter((earlier) => earlier !== query)];
  write_key(STORAGE_KEYS.recent_searches, JSON.stringify(list.slice(0, RECENT_SEARCHES_LIMIT)));
}

// ---- the drop-down ----

let dropdown_popover = null;
let hide_timer = null;

function cancel_pending_hide() {
  clearTimeout(hide_timer);
  hide_timer = null;
}

export function hide_recent_searches() {
  cancel_pending_hide();
  if (dropdown_popover) dropdown_popover.close();
  else hide(by_id('recent-searches-dropdown'));
}

export function show_recent_searches() {
  cancel_pending_hide();
  const dropdown = by_id('recent-searches-dropdown');
  const wrap = dropdown?.closest('.search-input-wrap');
  if (!dropdown || !wrap) return;
  const recent = load_recent_searches();
  if (recent.length === 0) {
    hide_recent_searches();
    return;
  }
  dropdown.replaceChildren(...recent.map((text) => el('div', { class: 'recent-search-item', role: 'option', 'data-query': text }, text)));
  dropdown_popover = open_popover({
    element: wrap,
    group: 'recent-searches',
    show: () => show(dropdown),
    hide: () => hide(dropdown),
    on_close: () => { dropdown_popover = null; },
  });
}

// ---- wiring ----

let choosing_recent = false;

function choose_recent_search(field, text) {
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  hide_recent_searches();
  // Focusing again must not open the list that was just closed.
  choosing_recent = true;
  try {
    field.focus();
  } finally {
    choosing_recent = false;
  }
}

export function wire_search() {
  const field = by_id('search-input');
  const dropdown = by_id('recent-searches-dropdown');
  if (!field || !dropdown) return;
  field.addEventListener('input', redraw_searched_list);
  field.addEventListener('focus', () => {
    if (!choosing_recent) show_recent_searches();
  });
  field.addEventListener('blur', () => {
    record_recent_search(field.value);
    cancel_pending_hide();
    hide_timer = setTimeout(hide_recent_searches, HIDE_AFTER_BLUR_MS);
  });
  field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    record_recent_search(field.value);
    hide_recent_searches();
  });
  dropdown.addEventListener('click', (event) => {
    const item = event.target.closest?.('.recent-search-item');
    if (item) choose_recent_search(field, item.getAttribute('data-query') ?? '');
  });
}

// What was searched goes with the vault it was searched in (the stored list and the field's text
// are forgotten with the rest of the old vault's state): the open list of recent searches too.
forget_on_erase(() => {
  hide_recent_searches();
  by_id('recent-searches-dropdown')?.replaceChildren();
});
