// The sort bar of the login and card lists: the custom select over the hidden select
// `list-sort`. Choosing an order redraws the list of the section that shows.
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { init_custom_selects, refresh_custom_select } from '../shared/custom_select.js';
import { is_sort_key } from './list_sort.js';
import { render_card_list, render_entry_list } from './lists.js';

function sort_select_control() {
  return document.querySelector('.custom-select[data-select="list-sort"]');
}

// Sets the shown order without running the change handler.
export function show_sort_key(key) {
  const select = by_id('list-sort');
  if (!select) return;
  select.value = key;
  refresh_custom_select(sort_select_control());
}

function on_sort_change(event) {
  const key = event.target.value;
  if (!is_sort_key(key)) return;
  if (state.section === 'entries') {
    state.entry_sort = key;
    render_entry_list();
  } else if (state.section === 'cards') {
    state.card_sort = key;
    render_card_list();
  }
}

export function wire_sort_control() {
  const toolbar = by_id('list-sort-toolbar');
  if (!toolbar) return;
  init_custom_selects(toolbar);
  by_id('list-sort')?.addEventListener('change', on_sort_change);
}
