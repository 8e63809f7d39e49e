// The sidebar: the fixed sections, the user's folders (called sections in the interface) and
// the collapsed state. Which list shows follows from FrontEndState's section and folder filter;
// a click changes those and hands the drawing to render_section.
import { by_id, el } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { read_key, STORAGE_KEYS, write_key } from '../frame/storage.js';
import { forget_on_erase } from '../shared/forget.js';
import { show_detail_empty } from '../detail/detail_panel.js';
import { stop_totp_poll } from '../detail/totp_poll.js';
import { open_add_section_dialog } from './folder_dialogs.js';
import { wire_folder_drag } from './folder_drag.js';
import { render_entry_list, shown_entries } from './lists.js';
import { render_section } from './render_section.js';

// The toggle's words are fixed English once start-up has set the state. While expanded the
// markup's localisation keys stay on it, so a language change puts the localised words back;
// while collapsed they are taken off, so "Expand sidebar" survives a language change.
const EXPAND_LABEL = 'Expand sidebar';
const TOGGLE_I18N = ['data-i18n-title', 'data-i18n-aria-label'];

export function set_active_sidebar_item(item) {
  for (const other of document.querySelectorAll('#sidebar .sidebar-item.active')) other.classList.remove('active');
  item?.classList.add('active');
}

function choose_view(item) {
  const view = item.getAttribute('data-view');
  state.section = view;
  if (item.hasAttribute('data-filter')) {
    const filter = item.getAttribute('data-filter');
    state.folder_filter = filter === 'all' ? null : filter;
  }
  if (view === 'totp') stop_totp_poll();
  set_active_sidebar_item(item);
  render_section();
}

function choose_folder(item) {
  state.folder_filter = item.getAttribute('data-folder-id');
  set_active_sidebar_item(item);
  // The detail shows a login only while its row is in the list: one outside the folder is let go.
  const selected = state.selected_entry_id;
  const kept = selected === null || selected === undefined || shown_entries().some((entry) => entry.id === selected);
  if (!kept) state.selected_entry_id = null;
  if (state.section !== 'entries') {
    state.section = 'entries';
    stop_totp_poll();
    render_section();
  } else {
    // a login still in the list stays in the detail panel
    render_entry_list();
    if (!kept) show_detail_empty();
  }
}

function handle_sidebar_click(event) {
  const item = event.target.closest?.('.sidebar-item');
  if (!item) return;
  if (item.id === 'add-section-btn') open_add_section_dialog();
  else if (item.classList.contains('sidebar-folder-item')) choose_folder(item);
  else if (item.hasAttribute('data-view')) choose_view(item);
}

function folder_icon(folder) {
  return folder.icon && state.allowed_icons.includes(folder.icon) ? folder.icon : 'folder';
}

function folder_item(folder) {
  // A folder filter kept while another section shows does not mark the folder beside that section.
  const active = state.section === 'entries' && state.folder_filter === folder.id;
  return el('button', {
    type: 'button',
    class: `sidebar-item sidebar-folder-item${active ? ' active' : ''}`,
    'data-filter': folder.id,
    'data-folder-id': folder.id,
    title: 'Drag handle to reorder',
  },
  el('span', { class: 'sidebar-folder-drag-handle', title: 'Drag to reorder', 'aria-label': 'Drag to reorder' }),
  el('span', { 'data-icon': folder_icon(folder) }),
  el('span', { class: 'sidebar-item-label' }, folder.name ?? ''));
}

// Equal positions keep the core's order (the sort is stable); an absent position counts as 0.
export function render_folders() {
  const container = by_id('sidebar-folders');
  if (!container) return;
  const folders = [...state.folders].sort((a, b) => (a.position ?? 0) - (b.position ?? 0));
  container.replaceChildren(...folders.map(folder_item));
  for (const item of container.querySelectorAll('.sidebar-folder-item')) wire_folder_drag(item);
  inject_icons(container);
}

function show_collapsed(collapsed) {
  by_id('sidebar')?.classList.toggle('sidebar--collapsed', collapsed);
  const toggle = by_id('sidebar-toggle');
  if (!toggle) return;
  // Expanded, the toggle speaks the page's language like the markup it came with.
  const label = collapsed ? EXPAND_LABEL : translate('vault.collapseSidebar');
  toggle.setAttribute('title', label);
  toggle.setAttribute('aria-label', label);
  for (const attribute of TOGGLE_I18N) {
    if (collapsed) toggle.removeAttribute(attribute);
    else toggle.setAttribute(attribute, 'vault.collapseSidebar');
  }
}

// A storage that cannot be read counts as not collapsed.
export function apply_sidebar_state() {
  show_collapsed(read_key(STORAGE_KEYS.sidebar_collapsed) === 'true');
}

function toggle_sidebar() {
  const collapsed = !by_id('sidebar')?.classList.contains('sidebar--collapsed');
  show_collapsed(collapsed);
  write_key(STORAGE_KEYS.sidebar_collapsed, collapsed ? 'true' : 'false');
}

// The old vault's folders leave with it, and the next vault opens in the first section with the
// sidebar expanded, as a first vault does.
forget_on_erase(() => {
  state.section = 'entries';
  show_collapsed(false);
  by_id('sidebar-folders')?.replaceChildren();
  set_active_sidebar_item(document.querySelector('#sidebar .sidebar-item[data-view="entries"][data-filter="all"]'));
});

export function wire_sidebar() {
  by_id('sidebar-section')?.addEventListener('click', handle_sidebar_click);
  by_id('sidebar-toggle')?.addEventListener('click', toggle_sidebar);
}
