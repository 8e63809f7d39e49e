// Reordering folders by dragging their handle. The items move in the sidebar while the pointer
// moves; on release the whole shown order goes to the core, which numbers the folders 0, 1, 2…
// A drag ends however the pointer leaves it: released anywhere (also outside the window), the
// pointer cancelled, or the window losing the focus. A lock ends it without sending anything.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { show_toast } from '../shared/toast.js';
import { forget_on_lock } from '../shared/forget.js';
import { reload_folders } from './reloads.js';

let drag = null;

function folder_items() {
  return [...(by_id('sidebar-folders')?.querySelectorAll('.sidebar-folder-item') ?? [])];
}

function folder_item_at(x, y) {
  const item = document.elementFromPoint(x, y)?.closest?.('.sidebar-folder-item');
  return item && by_id('sidebar-folders')?.contains(item) ? item : null;
}

// Just before the aimed item when the pointer is in its upper half, just after it otherwise;
// a place right beside the dragged item would change nothing.
function follow(event) {
  const dragged = drag.item;
  const item = folder_item_at(event.clientX, event.clientY);
  if (!item || item === dragged) return;
  const box = item.getBoundingClientRect();
  if (event.clientY > box.top + box.height / 2) {
    if (item.nextElementSibling !== dragged) item.after(dragged);
  } else if (item.previousElementSibling !== dragged) {
    item.before(dragged);
  }
}

async function send_order() {
  const ordered_ids = folder_items().map((item) => item.getAttribute('data-folder-id'));
  try {
    await core.reorder_folders(ordered_ids);
  } catch {
    // the items stay as dropped until the next draw
    show_toast('Failed to reorder sections', 'error');
    return;
  }
  await reload_folders();
}

function end_drag({ send }) {
  if (!drag) return;
  drag.item.classList.remove('sidebar-item-dragging');
  document.body.classList.remove('is-dragging');
  document.removeEventListener('pointermove', follow);
  document.removeEventListener('pointerup', on_release);
  document.removeEventListener('pointercancel', on_release);
  window.removeEventListener('blur', on_release);
  drag = null;
  if (send) send_order();
}

function on_release() {
  end_drag({ send: true });
}

function start_drag(event) {
  if (event.button !== 0) return;
  event.preventDefault();
  event.stopPropagation();
  end_drag({ send: false });
  const item = event.currentTarget.closest('.sidebar-folder-item');
  if (!item) return;
  drag = { item };
  item.classList.add('sidebar-item-dragging');
  document.body.classList.add('is-dragging');
  document.addEventListener('pointermove', follow);
  document.addEventListener('pointerup', on_release);
  document.addEventListener('pointercancel', on_release);
  window.addEventListener('blur', on_release);
}

export function wire_folder_drag(item) {
  item.querySelector('.sidebar-folder-drag-handle')?.addEventListener('pointerdown', start_drag);
}

forget_on_lock(() => end_drag({ send: false }));
