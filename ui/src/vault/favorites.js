// Starring items. A flip shows at once and is sent to the core afterwards; when the core
// refuses it the old star comes back with "Failed to update favorite". Flips are not queued:
// each sends its own update and undoes only its own change.
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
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

// Sets the flag, then redraws what shows it; sends it; puts the old one back on failure.
async function flip(kind, id, redraw) {
  const record = find_record(kind, id);
  if (!record) return;
  const before = record.favorite === true;
  const set = (value) => {
    record.favorite = value;
    update_favorites_item();
    redraw(value);
  };
  set(!before);
  try {
    await ITEM_KINDS[kind].update({ id, favorite: !before });
  } catch {
    set(before);
    show_toast(FAILED, 'error');
  }
}

// The stars of the note, 2FA, backup-code, card and favourites lists. In the favourites
// section the selected favourite's detail is opened again with its new star.
export function toggle_favorite(kind, id) {
  return flip(kind, id, () => {
    render_current_list();
    if (state.section === 'favorites' && state.selected_favorite_kind === kind && state.selected_favorite_id === id) {
      open_favorite(kind, id);
    }
  });
}

// The login list's star: the entry's detail, when it shows, is drawn again with the new star.
export function toggle_entry_list_favorite(id) {
  return flip('entries', id, (value) => {
    render_current_list();
    redraw_entry_detail_favorite(id, value);
  });
}
