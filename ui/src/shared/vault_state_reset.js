// After the vault is erased or reset, the page must hold nothing of it. Each view registers
// what it holds itself; this module registers what belongs to no view (the item lists and
// references into them kept in FrontEndState, the list column, the search
// text and the recent searches kept in local storage) and gives the one way to forget it all.
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { STORAGE_KEYS, remove_key } from '../frame/storage.js';
import { clear_pending_clipboard } from './clipboard.js';
import { forget_for_erase, forget_on_erase } from './forget.js';

const ITEM_LISTS = ['entries', 'folders', 'text_files', 'totp_entries', 'backup_code_entries', 'cards'];

// Ids, records and actions that point into the old vault.
const ITEM_REFERENCES = [
  'selected_entry_id', 'selected_note_id', 'selected_totp_id', 'selected_backup_code_id', 'selected_card_id',
  'selected_favorite_kind', 'selected_favorite_id', 'folder_filter', 'viewed_note',
];

forget_on_erase(() => {
  for (const list of ITEM_LISTS) state[list] = [];
  for (const field of ITEM_REFERENCES) state[field] = null;
  state.note_view_text = '';
  remove_key(STORAGE_KEYS.recent_searches);
  const search = by_id('search-input');
  if (search) search.value = '';
  by_id('entry-list')?.replaceChildren();
});

// Everything a lock forgets and everything of the old vault, and a copied secret waiting to be
// cleared from the clipboard is cleared now rather than when its timer runs out.
export async function forget_old_vault() {
  forget_for_erase();
  await clear_pending_clipboard();
}
