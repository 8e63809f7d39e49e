// The two folder dialogs: adding a section and renaming one (name and icon). Adding waits for
// the core and keeps the dialog open with its refusal; renaming shows the new name at once and
// puts the old one back when the core refuses. Both run one call at a time.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, forget_editor_contents, open_dialog, register_dialog } from '../shared/dialogs.js';
import { get_selected_icon, icon_picker_markup, init_icon_picker } from '../shared/icon_picker.js';
import { render_entry_list } from './lists.js';
import { reload_folders } from './reloads.js';
import { render_folders } from './sidebar.js';

const DEFAULT_ICON = 'folder';
const EMPTY_NAME = 'Enter a section name';

function place_icon_pickers() {
  for (const slot of document.querySelectorAll('.section-icon-slot[data-picker-id]')) {
    const picker = icon_picker_markup(slot.getAttribute('data-picker-id'), 'icon-picker-upwards');
    picker.querySelector('.icon-picker-trigger')?.setAttribute('aria-labelledby', slot.getAttribute('data-labelled-by'));
    slot.replaceWith(picker);
  }
}

// The trimmed name, or null after showing why it cannot be used (nothing is sent then).
function checked_name(field, error) {
  const name = field.value.trim();
  clear_message(error);
  if (name !== '') return name;
  show_message(error, EMPTY_NAME);
  return null;
}

// ---- adding ----

export function open_add_section_dialog() {
  open_dialog('add-section-modal');
}

function close_add_section_dialog() {
  close_dialog('add-section-modal');
}

function create_section() {
  const button = by_id('add-section-create');
  return run_busy('creating_section', button, 'Adding…', async () => {
    const error = by_id('add-section-error');
    const name = checked_name(by_id('add-section-input'), error);
    if (name === null) return;
    try {
      await core.add_folder({ name, icon: get_selected_icon('section-icon-picker') ?? undefined });
    } catch (e) {
      show_message(error, core.failure_text(e));
      return;
    }
    close_add_section_dialog();
    await reload_folders();
  });
}

// ---- renaming ----

export function open_edit_section_dialog(id) {
  const folder = state.folders.find((f) => f.id === id);
  if (!folder) return;
  by_id('edit-section-id').value = id;
  by_id('edit-section-input').value = folder.name ?? '';
  clear_message(by_id('edit-section-error'));
  init_icon_picker('edit-section-icon-picker', folder.icon, DEFAULT_ICON);
  open_dialog('edit-section-modal');
}

function close_edit_section_dialog() {
  close_dialog('edit-section-modal');
}

function redraw_folder(id) {
  render_folders();
  if (state.section === 'entries' && state.folder_filter === id) render_entry_list();
}

function save_section() {
  const button = by_id('edit-section-save');
  return run_busy('saving_section', button, 'Saving…', async () => {
    const id = by_id('edit-section-id').value;
    const name = checked_name(by_id('edit-section-input'), by_id('edit-section-error'));
    if (name === null) return;
    const icon = get_selected_icon('edit-section-icon-picker');
    const folder = state.folders.find((f) => f.id === id);
    const before = folder ? { name: folder.name, icon: folder.icon } : null;
    if (folder) Object.assign(folder, { name, icon });
    close_edit_section_dialog();
    redraw_folder(id);
    try {
      await core.update_folder({ id, name, icon: icon ?? undefined });
    } catch (e) {
      if (folder) Object.assign(folder, before);
      redraw_folder(id);
      show_toast(core.failure_text(e), 'error');
    }
  });
}

// ---- forgetting ----

// A cancelled dialog keeps the folder's name it was opened with (and what was typed); a lock
// empties it, an erase closes it too.
function empty_add_section_dialog() {
  by_id('add-section-input').value = '';
  clear_message(by_id('add-section-error'));
}

function empty_edit_section_dialog() {
  by_id('edit-section-id').value = '';
  by_id('edit-section-input').value = '';
  clear_message(by_id('edit-section-error'));
}

// ---- wiring ----

function on_enter(field, action, { prevent = false } = {}) {
  field?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    if (prevent) event.preventDefault();
    action();
  });
}

export function wire_folder_dialogs() {
  place_icon_pickers();
  register_dialog('add-section-modal', {
    focus: '#add-section-input',
    on_escape: close_add_section_dialog,
    reset: () => {
      empty_add_section_dialog();
      init_icon_picker('section-icon-picker', DEFAULT_ICON, DEFAULT_ICON);
    },
  });
  // Escape leaves the rename dialog open; only Cancel and the backdrop close it.
  register_dialog('edit-section-modal', { focus: '#edit-section-input' });
  forget_editor_contents('add-section-modal', empty_add_section_dialog, close_add_section_dialog);
  forget_editor_contents('edit-section-modal', empty_edit_section_dialog, close_edit_section_dialog);
  by_id('add-section-cancel')?.addEventListener('click', close_add_section_dialog);
  by_id('add-section-create')?.addEventListener('click', () => { create_section(); });
  on_enter(by_id('add-section-input'), create_section);
  by_id('edit-section-cancel')?.addEventListener('click', close_edit_section_dialog);
  by_id('edit-section-save')?.addEventListener('click', () => { save_section(); });
  on_enter(by_id('edit-section-input'), save_section, { prevent: true });
}
