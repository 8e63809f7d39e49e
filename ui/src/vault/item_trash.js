// Moving an item to the trash from wherever it is offered, after the shared confirmation. A
// refused move says so and changes nothing; a move that went through takes the item out of the
// selection and the detail, and its kind's list is fetched again.
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { items_changed } from '../shared/item_events.js';
import { show_toast } from '../shared/toast.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';
import { forget_entry_details } from '../detail/detail_caches.js';
import { show_detail_empty } from '../detail/detail_panel.js';

export async function delete_entry_after_confirm(id) {
  if (!(await confirm_move_to_trash('Move this entry to trash?'))) return;
  await run_busy('deleting_entry', null, null, async () => {
    try {
      await core.delete_entry(id);
    } catch (error) {
      show_toast(core.failure_text(error) || 'Failed to move to trash', 'error');
      return;
    }
    forget_entry_details(id);
    if (state.entry_view?.record.id === id) state.entry_view = null;
    state.selected_entry_id = null;
    if (state.selected_favorite_kind === 'entries' && state.selected_favorite_id === id) {
      state.selected_favorite_kind = null;
      state.selected_favorite_id = null;
    }
    show_detail_empty();
    items_changed('entries');
  });
}
