// Moving an item of any kind to the trash, from its detail or a list's menu, after the shared
// confirmation. A refused move says so and changes nothing; a move that went through takes the
// item out of the selection and the detail, its kind's list is fetched again and the list
// shown is redrawn (the favourites list too, which holds items of every kind).
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { items_changed } from '../shared/item_events.js';
import { reload_after_change, show_reload_failure } from '../shared/reload_failure.js';
import { show_toast } from '../shared/toast.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';
import { detail_ticket, selected_id, set_selected_id, still_wanted } from '../detail/answer_guard.js';
import { forget_entry_details } from '../detail/detail_caches.js';
import { detail_shows, show_detail_empty } from '../detail/detail_panel.js';
import { forget_shown_entry } from '../detail/shown_entry.js';
import { render_current_list } from './lists.js';
import { focus_control } from '../frame/focus_ring.js';

// The core's own reason, or a fixed text when it gave none.
const reason_or = (fallback) => (reason) => reason || fallback;
const failed_delete = (reason) => (reason ? `Failed to delete: ${reason}` : 'Failed to delete');

// refused(reason): the toast of a refused move. forget: what the page keeps of the item beside
// its list, dropped once it is in the trash. clears_selection: a moved login takes the login
// selection and the detail with it even when another login was shown (the list's menu can move
// any row), so the panel never shows a login beside a list that just changed under it.
const TRASH = {
  entries: {
    message: 'Move this entry to trash?', send: core.delete_entry, refused: reason_or('Failed to move to trash'),
    forget: forget_login, clears_selection: true,
  },
  textFiles: {
    message: 'Move this note to trash?', send: core.delete_text_file, refused: reason_or('Failed to move the note to trash'),
  },
  totp: { message: 'Move this 2FA code to trash?', send: core.delete_totp_entry, refused: failed_delete },
  backupCodes: { message: 'Move this backup code set to trash?', send: core.delete_backup_code_entry, refused: failed_delete },
  cards: { message: 'Move this card to trash?', send: core.delete_card, refused: failed_delete },
};

function forget_login(id) {
  forget_entry_details(id);
  forget_shown_entry(id);
}

function shows_item(kind, id) {
  return detail_shows(kind, id) || still_wanted(detail_ticket(kind, id));
}

// button: the control that asked, disabled while the core works. before_delete runs once the
// user has confirmed; on_refused when the core refuses. Answers whether the item went to the trash.
export async function move_to_trash(kind, id, { button = null, before_delete, on_refused } = {}) {
  const { message, send, refused, forget, clears_selection = false } = TRASH[kind];
  if (!(await confirm_move_to_trash(message))) return false;
  const moved = await run_busy('moving_to_trash', button, null, async () => {
    before_delete?.();
    try {
      await send(id);
    } catch (e) {
      show_toast(refused(core.failure_text(e)), 'error');
      on_refused?.();
      return false;
    }
    const was_shown = shows_item(kind, id) || (clears_selection && selected_id(kind) !== null);
    forget?.(id);
    if (clears_selection || selected_id(kind) === id) set_selected_id(kind, null);
    if (state.selected_favorite_kind === kind && state.selected_favorite_id === id) {
      state.selected_favorite_kind = null;
      state.selected_favorite_id = null;
    }
    if (was_shown) show_detail_empty();
    const failure = await reload_after_change(() => items_changed(kind));
    if (failure !== null) show_reload_failure('Moved to trash', failure);
    render_current_list();
    if (focus_dropped()) focus_list();
    return true;
  });
  return moved === true;
}

const focus_dropped = () => document.activeElement === null || document.activeElement === document.body;

// The control the move was asked from (the detail's Delete, a row) went with the item: the list it
// left takes the focus, on its row that is the Tab stop, so the keyboard goes on from there.
function focus_list() {
  const list = by_id('entry-list');
  if (!list || list.closest('.hidden')) return;
  const stop = list.querySelector('.entry-item[tabindex="0"]');
  if (stop) {
    focus_control(stop, { preventScroll: true });
    return;
  }
  if (!list.hasAttribute('tabindex')) list.tabIndex = -1;
  focus_control(list, { preventScroll: true });
}
