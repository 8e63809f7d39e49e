// After the vault is erased or reset, the page must hold nothing of it, and be as at a first start.
// Each view registers what it holds itself; this module registers what belongs to no view (the item
// lists and references into them kept in FrontEndState, the list orders, the look, the list
// column, the search text) and gives the one way to forget it all, the page's stored values
// included.
import { apply_appearance, apply_reduced_motion } from '../frame/appearance.js';
import { by_id } from '../frame/dom.js';
import { clear_stored_page_data } from '../frame/host_bridge.js';
import { DEFAULT_DENSITY, DEFAULT_THEME } from '../frame/setting_defaults.js';
import { FIRST_SORT, state } from '../frame/state.js';
import { STORAGE_KEYS, read_key, remove_all_keys_but, write_key } from '../frame/storage.js';
import { clear_pending_clipboard } from './clipboard.js';
import { forget_for_erase, forget_on_erase } from './forget.js';

const ITEM_LISTS = ['entries', 'folders', 'text_files', 'totp_entries', 'backup_code_entries', 'cards'];

// Ids, records and actions that point into the old vault.
const ITEM_REFERENCES = [
  'selected_entry_id', 'selected_note_id', 'selected_totp_id', 'selected_backup_code_id', 'selected_card_id',
  'selected_favorite_kind', 'selected_favorite_id', 'folder_filter', 'viewed_note',
];

// What a first start keeps of the page's stored values: they belong to the program, not to a vault.
const KEPT_ACROSS_VAULTS = [STORAGE_KEYS.locale, STORAGE_KEYS.onboarding_done];

forget_on_erase(() => {
  for (const list of ITEM_LISTS) state[list] = [];
  for (const field of ITEM_REFERENCES) state[field] = null;
  state.note_view_text = '';
  state.entry_sort = FIRST_SORT;
  state.card_sort = FIRST_SORT;
  // The next vault is made on the first look; its own settings give it its look once it opens.
  apply_appearance(DEFAULT_THEME, DEFAULT_DENSITY);
  apply_reduced_motion(false);
  remove_all_keys_but(KEPT_ACROSS_VAULTS);
  const search = by_id('search-input');
  if (search) search.value = '';
  by_id('entry-list')?.replaceChildren();
});

// Removing a key leaves its old value readable in the storage's files (a database's journal keeps
// it), so the program removes all the page's stored data, files and all; the values a first start
// keeps are then written afresh.
async function store_only_what_a_first_start_keeps() {
  const kept = KEPT_ACROSS_VAULTS.map((key) => [key, read_key(key)]);
  try {
    await clear_stored_page_data();
  } catch {
    // without the program (or when it fails) the keys removed above are all that can be done
  }
  for (const [key, value] of kept) {
    if (typeof value === 'string') write_key(key, value);
  }
}

// Everything a lock forgets and everything of the old vault, and a copied secret waiting to be
// cleared from the clipboard is cleared now rather than when its timer runs out.
export async function forget_old_vault() {
  forget_for_erase();
  await clear_pending_clipboard();
  await store_only_what_a_first_start_keeps();
}
