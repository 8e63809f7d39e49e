// Reordering login entries by dragging a row's handle. Rows move live under the pointer; the
// release sends the new order and switches the list to "Manual order".
//
// The core numbers the entries it is sent 0, 1, 2, … So that positions stay unique when only
// some rows show (a search or a folder), the whole manual order is sent, with the shown rows'
// new order put into the places the shown rows held in it.
//
// A drag ends on release anywhere, and is abandoned (nothing sent, the list drawn again) when
// the pointer is cancelled, the window loses the focus or the vault locks: the dragged row's
// class and the body's `is-dragging` never outlive it.
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { forget_on_lock } from '../shared/forget.js';
import { manual_order } from './list_sort.js';
import { render_current_list } from './lists.js';
import { refresh_rows, shown_records } from './list_window.js';
import { reload_entries } from './reloads.js';
import { show_sort_key } from './sort_control.js';

// The drag going on ({ id } of the dragged login), or null.
let drag_going_on = null;

// The login being dragged, or null: its row is drawn lifted.
export const dragged_entry_id = () => drag_going_on?.id ?? null;

const ROW_SELECTOR = '#entry-list .entry-item[data-id]';

// The shown rows' ids, top to bottom, spread over the whole manual order.
function whole_manual_order(shown_ids) {
  const all = manual_order(state.entries).map((e) => e.id);
  const known = new Set(all);
  const shown = shown_ids.filter((id) => known.has(id));
  const shown_set = new Set(shown);
  let next = 0;
  return all.map((id) => (shown_set.has(id) ? shown[next++] : id));
}

function on_move(event) {
  const drag = drag_going_on;
  if (!drag) return;
  const over = document.elementFromPoint(event.clientX, event.clientY)?.closest?.(ROW_SELECTOR);
  const over_id = over?.getAttribute('data-id');
  if (!over || over_id === drag.id) return;
  const records = shown_records();
  const from = records.findIndex((r) => r.id === drag.id);
  const target = records.findIndex((r) => r.id === over_id);
  if (from < 0 || target < 0) return;
  const box = over.getBoundingClientRect();
  const place = event.clientY > box.top + box.height / 2 ? target + 1 : target;
  // just before or just after the dragged row: it already stands there
  if (place === from || place === from + 1) return;
  const [moved] = records.splice(from, 1);
  records.splice(place > from ? place - 1 : place, 0, moved);
  refresh_rows();
}

function stop_following() {
  document.removeEventListener('pointermove', on_move);
  document.removeEventListener('pointerup', on_release);
  document.removeEventListener('pointercancel', on_abandon);
  window.removeEventListener('blur', on_abandon);
}

// Ends the drag in the page; answers the drag that was going on, if any.
function end_drag() {
  const drag = drag_going_on;
  drag_going_on = null;
  stop_following();
  document.body.classList.remove('is-dragging');
  for (const row of document.querySelectorAll('.entry-item-dragging')) row.classList.remove('entry-item-dragging');
  return drag;
}

async function on_release() {
  if (!end_drag()) return;
  if (state.section !== 'entries') {
    render_current_list();
    return;
  }
  const ordered_ids = whole_manual_order(shown_records().map((r) => r.id));
  try {
    await core.reorder_entries(ordered_ids);
  } catch {
    // the rows stay as dropped until the list is next drawn
    show_toast('Failed to reorder', 'error');
    return;
  }
  state.entry_sort = 'manual';
  show_sort_key('manual');
  await reload_entries();
}

function on_abandon() {
  if (!end_drag()) return;
  render_current_list();
}

// A press of the primary button on a row's handle.
export function start_entry_drag(event, id) {
  if (event.button !== 0) return;
  event.preventDefault();
  event.stopPropagation();
  if (drag_going_on) end_drag();
  drag_going_on = { id };
  const handle = event.currentTarget;
  handle?.closest?.('.entry-item')?.classList.add('entry-item-dragging');
  // The release is heard even outside the window; the row under the pointer is found by
  // position, so the captured handle being the events' target changes nothing else.
  try {
    handle?.setPointerCapture?.(event.pointerId);
  } catch {
    // a pointer that is already gone: the document listeners below still end the drag
  }
  document.body.classList.add('is-dragging');
  document.addEventListener('pointermove', on_move);
  document.addEventListener('pointerup', on_release);
  document.addEventListener('pointercancel', on_abandon);
  window.addEventListener('blur', on_abandon);
}

forget_on_lock(() => { end_drag(); });
