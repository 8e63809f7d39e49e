// Moving a 2FA entry, a backup-code list or a card to the trash, after the shared confirmation.
// A refused move says so and leaves the detail as it is.
import * as core from '../frame/command_client.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { selected_id, set_selected_id } from '../detail/answer_guard.js';
import { show_detail_empty } from '../detail/detail_panel.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';
import { detail_shows, redraw_favorites_list } from './detail_drawing.js';
import { reload_after_change, show_reload_failure } from './item_saves.js';

// kind: the item's section value; before_delete runs once the user has confirmed;
// on_refused runs when the core refuses the move.
export async function move_to_trash({ kind, id, message, send, reload, before_delete, on_refused }) {
  if (!(await confirm_move_to_trash(message))) return false;
  before_delete?.();
  try {
    await send(id);
  } catch (e) {
    show_toast(`${translate('toast.failedDelete')}: ${core.failure_text(e)}`, 'error');
    on_refused?.();
    return false;
  }
  const was_shown = detail_shows(kind, id);
  if (selected_id(kind) === id) set_selected_id(kind, null);
  if (state.selected_favorite_kind === kind && state.selected_favorite_id === id) {
    state.selected_favorite_kind = null;
    state.selected_favorite_id = null;
  }
  if (was_shown) show_detail_empty();
  const failure = await reload_after_change(reload);
  if (failure !== null) show_reload_failure('Moved to trash', failure);
  redraw_favorites_list();
  return true;
}
