// Starring items. A flip shows at once and is sent to the core afterwards; when the core
// refuses it the old star comes back with "Failed to update favorite". One flip of an item at a
// time, so two quick presses cannot reach the core out of order.
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { entry_detail_cache } from '../detail/detail_caches.js';
import { shown_entry } from '../detail/shown_entry.js';
import { ITEM_KINDS, KIND_ORDER } from './item_kinds.js';
import { render_current_list } from './lists.js';
import { open_favorite, redraw_entry_detail_favorite } from './selection.js';

const FAILED = 'Failed to update favorite';

export function count_favorites() {
  let count = 0;
  for (const kind of KIND_ORDER) {
    for (const record of state[ITEM_KINDS[kind].list]) if (record?.favorite === true) count += 1;
  }
  return count;
}

// The sidebar's Favorites item shows only while there is a favourite.
export function update_favorites_item() {
  by_id('sidebar-favorites')?.classList.toggle('hidden', count_favorites() === 0);
}

function find_record(kind, id) {
  return ITEM_KINDS[kind] ? state[ITEM_KINDS[kind].list].find((r) => r?.id === id) : undefined;
}

// A login is held by its list record, its cached full record and the record its detail shows
// (a full one, or a copy of the list record drawn before the full one came): the star finds
// each of them by the login's id. The other kinds' detail records come as copies.
function records_of(kind, id) {
  const listed = find_record(kind, id);
  if (kind !== 'entries') return [listed];
  const shown = shown_entry();
  return [listed, entry_detail_cache.get(id), shown?.id === id ? shown : undefined];
}

const flipping = new Set();

// Every star of the page, in a list row or in a detail view. copies: the records beside the
// ones found by id that hold the item (the one a note's, code's or card's detail draws);
// redraw(value): draws what else shows the flag. The flag is set on all of them, the list and
// the sidebar's Favorites item follow, and the core is told; a refusal puts the old flag back
// the same way.
export async function toggle_favorite(kind, id, { copies = [], redraw = () => {} } = {}) {
  const key = `${kind} ${id}`;
  const records = [...new Set([...copies, ...records_of(kind, id)].filter(Boolean))];
  if (records.length === 0 || flipping.has(key)) return;
  flipping.add(key);
  const before = records[0].favorite === true;
  const set = (value) => {
    for (const record of records) record.favorite = value;
    update_favorites_item();
    redraw(value);
    render_current_list();
  };
  try {
    set(!before);
    await ITEM_KINDS[kind].update({ id, favorite: !before });
  } catch {
    set(before);
    show_toast(FAILED, 'error');
  } finally {
    flipping.delete(key);
  }
}

// The star of a list row. A login's detail, when it shows the entry, is drawn again with the
// new star; in the favourites section the selected favourite's detail is opened again.
export function toggle_list_favorite(kind, id) {
  return toggle_favorite(kind, id, {
    redraw: (value) => {
      if (kind === 'entries') redraw_entry_detail_favorite(id);
      else if (state.section === 'favorites' && state.selected_favorite_kind === kind && state.selected_favorite_id === id) {
        open_favorite(kind, id);
      }
    },
  });
}
