// Right-clicks: a folder in the sidebar gets the section menu, a login row of the Passwords list
// (or of a folder) gets the entry menu; everywhere else the page does nothing with them. The
// browser's own menu is cancelled only where a menu of the page opens.
import { state } from '../frame/state.js';
import { open_entry_context_menu } from './entry_menu.js';
import { open_section_menu } from './section_menu.js';

function take(event) {
  event.preventDefault();
  event.stopPropagation();
}

function route_context_menu(event) {
  const target = event.target;
  if (!(target instanceof Element)) return;
  const folder = target.closest('.sidebar-folder-item');
  const folder_id = folder?.closest('#sidebar-folders') ? folder.getAttribute('data-folder-id') : null;
  if (folder_id) {
    take(event);
    open_section_menu(event.clientX, event.clientY, folder_id);
    return;
  }
  const row = target.closest('.entry-item');
  const entry_id = row?.closest('.entry-list') ? row.getAttribute('data-id') : null;
  if (entry_id && state.section === 'entries') {
    take(event);
    open_entry_context_menu(event.clientX, event.clientY, entry_id);
  }
}

export function install_context_menu_routing() {
  document.addEventListener('contextmenu', route_context_menu, true);
}
