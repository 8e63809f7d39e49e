// Draws the current section: the placeholder, its add buttons, the sort bar, the sidebar's
// active item, its list, and the item selected in it before (each kind keeps its selection
// while other sections show). Re-opening neither uses the caches nor marks an entry used, and a
// failed fetch leaves the placeholder.
import { by_id, hide, show } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { detail_ticket, selected_id, still_wanted } from '../detail/answer_guard.js';
import { show_detail_empty } from '../detail/detail_panel.js';
import { render_detail } from '../detail/item_views.js';
import { ITEM_KINDS } from './item_kinds.js';
import { LIST_RENDERERS } from './lists.js';
import { open_favorite } from './selection.js';
import { update_search_placeholder } from './search.js';
import { show_sort_key } from './sort_control.js';

const ADD_BUTTONS = {
  entries: ['add-entry-btn'], textFiles: ['add-textfile-btn', 'import-textfile-btn'], totp: ['add-totp-btn'],
  backupCodes: ['add-backupcode-btn'], cards: ['add-card-btn'], favorites: [],
};
const ALL_ADD_BUTTONS = Object.values(ADD_BUTTONS).flat();

const SORTED_SECTIONS = { entries: 'entry_sort', cards: 'card_sort' };

function show_add_buttons(section) {
  for (const id of ALL_ADD_BUTTONS) {
    const button = by_id(id);
    if (button) button.style.display = ADD_BUTTONS[section]?.includes(id) ? '' : 'none';
  }
}

function show_sort_bar(section) {
  const toolbar = by_id('list-sort-toolbar');
  const field = SORTED_SECTIONS[section];
  if (!field) {
    hide(toolbar);
    return;
  }
  show(toolbar);
  show_sort_key(state[field]);
}

// Passwords (or the filtered folder) in the login section, else the section's own item.
function mark_active_sidebar_item(section) {
  const want_filter = state.folder_filter ?? 'all';
  for (const item of document.querySelectorAll('.sidebar-item')) {
    const active = section === 'entries'
      ? item.hasAttribute('data-filter') && item.getAttribute('data-filter') === want_filter
      : item.getAttribute('data-view') === section;
    item.classList.toggle('active', active);
  }
}

// The kinds whose list holds the whole record; the others are fetched afresh for the detail
// and drawn only if still wanted when they arrive.
const LISTED_KINDS = new Set(['totp', 'textFiles']);

async function reopen_fetched(kind, id) {
  const ticket = detail_ticket(kind, id);
  try {
    const record = await ITEM_KINDS[kind].get(id);
    if (record && still_wanted(ticket)) render_detail(kind, record);
  } catch {
    // not reported: the placeholder stays
  }
}

function reopen_selection(section) {
  if (section === 'favorites') {
    if (state.selected_favorite_kind && state.selected_favorite_id) {
      open_favorite(state.selected_favorite_kind, state.selected_favorite_id);
    }
    return;
  }
  const id = selected_id(section);
  const record = id === null ? undefined : state[ITEM_KINDS[section].list].find((r) => r?.id === id);
  if (!record) return;
  if (LISTED_KINDS.has(section)) render_detail(section, record);
  else reopen_fetched(section, id);
}

export function render_section() {
  const { section } = state;
  show_detail_empty();
  show_add_buttons(section);
  update_search_placeholder();
  show_sort_bar(section);
  mark_active_sidebar_item(section);
  LIST_RENDERERS[section]?.();
  reopen_selection(section);
}
