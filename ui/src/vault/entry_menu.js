// The right-click menu of a login row: six actions on that entry without selecting it. It stays
// open until a click outside it or a choice; Escape leaves it open, unless it was opened from the
// keyboard (then its first row has the focus, and Escape closes it back to the login's row). A
// right-click on another row moves it there and makes it that entry's menu.
import { by_id } from '../frame/dom.js';
import { has_text } from '../frame/text.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { forget_on_lock } from '../shared/forget.js';
import { open_popover } from '../shared/popover.js';
import { ENTRY_MENU_ACTIONS } from './entry_menu_actions.js';
import { wire_menu_rows } from './menu_rows.js';

// The login whose context menu is open, or null.
let menu_entry_id = null;

export const entry_menu_target = () => menu_entry_id;

let menu_popover = null;

// The list record decides the two rows that need a value; list records carry no password, so
// "Copy password" always shows.
function show_rows_for(id) {
  const record = state.entries.find((entry) => entry.id === id);
  by_id('entry-context-copy-username')?.classList.toggle('hidden', !has_text(record?.username));
  by_id('entry-context-open-url')?.classList.toggle('hidden', !has_text(record?.url));
}

export function open_entry_context_menu(x, y, id, { from_keyboard = false } = {}) {
  const menu = by_id('entry-context-menu');
  if (!menu) return;
  show_rows_for(id);
  // Opening again closes the earlier popover first; its closing must not clear the new id.
  menu_popover = open_popover({
    element: menu, x, y, escape_closes: from_keyboard, focus_first: from_keyboard,
    items: '.context-menu-item:not(.hidden)',
    on_close: () => { menu_entry_id = null; },
  });
  menu_entry_id = id;
  inject_icons(menu);
}

function close_entry_context_menu() {
  menu_popover?.close();
  menu_entry_id = null;
}

export function wire_entry_menu() {
  wire_menu_rows(ENTRY_MENU_ACTIONS, () => menu_entry_id, close_entry_context_menu);
  forget_on_lock(close_entry_context_menu);
}
