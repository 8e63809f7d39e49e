// Right-clicks: a folder in the sidebar gets the section menu, a login row of the Passwords list
// (or of a folder) gets the entry menu; everywhere else the page does nothing with them. The
// browser's own menu is cancelled only where a menu of the page opens. The menu key and
// Shift+F10 open the same menus for the focused folder or row, placed at it, with the focus on
// their first row.
import { state } from '../frame/state.js';
import { open_entry_context_menu } from './entry_menu.js';
import { open_section_menu } from './section_menu.js';

function take(event) {
  event.preventDefault();
  event.stopPropagation();
}

// The menu an element of the page has, if any: its opener and the id it is opened for, and the
// folder item or row it belongs to.
function menu_of(element) {
  if (!(element instanceof Element)) return null;
  const folder = element.closest('.sidebar-folder-item');
  const folder_id = folder?.closest('#sidebar-folders') ? folder.getAttribute('data-folder-id') : null;
  if (folder_id) return { open: open_section_menu, id: folder_id, row: folder };
  const row = element.closest('.entry-item');
  const entry_id = row?.closest('.entry-list') ? row.getAttribute('data-id') : null;
  if (entry_id && state.section === 'entries') return { open: open_entry_context_menu, id: entry_id, row };
  return null;
}

function route_context_menu(event) {
  const menu = menu_of(event.target);
  if (!menu) return;
  take(event);
  menu.open(event.clientX, event.clientY, menu.id);
}

// WebKitGTK reports the menu key as "ContextMenu". Taken here, the key is cancelled, so the
// engine raises no contextmenu event of its own for it; and should one come anyway, it finds the
// focus on the open menu's first row, which has no menu, and opens nothing more.
const is_menu_key = (event) => !event.ctrlKey && !event.altKey && !event.metaKey
  && (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey));

function route_menu_key(event) {
  if (!is_menu_key(event)) return;
  const menu = menu_of(document.activeElement);
  if (!menu) return;
  take(event);
  const box = menu.row.getBoundingClientRect();
  menu.open(box.left + 12, box.bottom, menu.id, { from_keyboard: true });
}

export function install_context_menu_routing() {
  document.addEventListener('contextmenu', route_context_menu, true);
  document.addEventListener('keydown', route_menu_key, true);
}
