// The right-click menu of a folder: add an entry into it, rename it, delete it. It stays open
// until a click outside it or a choice; Escape leaves it open, unless it was opened from the
// keyboard (then its first row has the focus, and Escape closes it back to the folder).
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { open_editor } from '../detail/item_views.js';
import { forget_on_lock } from '../shared/forget.js';
import { open_popover } from '../shared/popover.js';
import { open_edit_section_dialog } from './folder_dialogs.js';
import { render_entry_list } from './lists.js';
import { wire_menu_rows } from './menu_rows.js';
import { reload_folders } from './reloads.js';
import { render_section } from './render_section.js';
import { render_folders, set_active_sidebar_item } from './sidebar.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';

// The folder whose context menu is open, or null.
let menu_folder_id = null;

export const section_menu_target = () => menu_folder_id;

let menu_popover = null;

function close_section_menu() {
  menu_popover?.close();
  menu_folder_id = null;
}

export function open_section_menu(x, y, id, { from_keyboard = false } = {}) {
  const menu = by_id('sidebar-context-menu');
  if (!menu) return;
  // Opening again closes the earlier popover first; its closing must not clear the new id.
  menu_popover = open_popover({
    element: menu, x, y, escape_closes: from_keyboard, focus_first: from_keyboard, items: '.context-menu-item',
    on_close: () => { menu_folder_id = null; },
  });
  menu_folder_id = id;
}

function add_entry_here(id) {
  state.folder_filter = id;
  state.section = 'entries';
  render_folders();
  set_active_sidebar_item(by_id('sidebar-folders')?.querySelector(`.sidebar-folder-item[data-folder-id="${CSS.escape(id)}"]`));
  render_section();
  render_entry_list();
  open_editor('entries');
}

function rename_section(id) {
  open_edit_section_dialog(id);
}

async function delete_section(id) {
  const folder = state.folders.find((f) => f.id === id);
  const named = folder ? `"${folder.name}"` : 'this section';
  if (!await confirm_move_to_trash(`Delete ${named}? Items in it will be moved to Passwords (unfiled).`)) return;
  try {
    await core.delete_folder(id);
  } catch (e) {
    show_toast(core.failure_text(e), 'error');
    return;
  }
  // The core unfiles the folder's items; the login records keep the old id until the next
  // reload of the entries, and no folder item carries it any more.
  const was_filter = state.folder_filter === id;
  if (was_filter) state.folder_filter = null;
  await reload_folders();
  if (was_filter) {
    if (state.section === 'entries') set_active_sidebar_item(document.querySelector('#sidebar .sidebar-item[data-filter="all"]'));
    render_section();
  }
  show_toast('Section deleted', 'success');
}

const ACTIONS = {
  'context-menu-add-entry-here': add_entry_here,
  'context-menu-edit-section': rename_section,
  'context-menu-delete-section': delete_section,
};

export function wire_section_menu() {
  wire_menu_rows(ACTIONS, () => menu_folder_id, close_section_menu);
  forget_on_lock(close_section_menu);
}
