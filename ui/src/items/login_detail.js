// The login entry's detail view. (Drawn in full by the logins work; this first version shows
// the title so the lists and selection can be built and tested against it.)
import * as core from '../frame/command_client.js';
import { el } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { forget_entry_details } from '../vault/detail_caches.js';
import { clear_detail_state, detail_panel, show_detail_empty } from '../vault/detail_panel.js';
import { reload_entries } from '../vault/reloads.js';
import { confirm_move_to_trash } from '../vault/trash_confirm.js';

// attachments: an array of attachment records, a pending list_attachments promise, or absent
// (then the view fetches the list itself).
export function render_entry_detail(entry, attachments) {
  void attachments;
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-entry-id': entry.id }, el('h2', {}, entry.title || 'Untitled')));
}

// Moves a login entry to the trash after the confirmation. The detail panel empties whichever
// entry it showed; a failed delete shows nothing (the confirmation has closed).
export async function delete_entry_after_confirm(id) {
  if (!await confirm_move_to_trash('Move this entry to trash?')) return;
  try {
    await core.delete_entry(id);
  } catch {
    return;
  }
  forget_entry_details(id);
  state.selected_entry_id = null;
  show_detail_empty();
  await reload_entries();
}
