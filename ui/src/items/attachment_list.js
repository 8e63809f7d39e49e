// The attachments field of a login entry's detail: one row per file with its size and the View,
// Download and Delete buttons, and the Add button that attaches a file picked in the native
// open dialog. The core keeps the files; the page only lists, adds, fetches and deletes them.
//
// Answers wait for the core, and the user may have moved on meanwhile: every step that touches
// the field or the cache first checks that its list still shows the entry it was asked for (the
// data-entry-id of the view around it) and that the vault was not locked in between.
import * as core from '../frame/command_client.js';
import { by_id, el, titled_icon_button } from '../frame/dom.js';
import { focus_in_view } from '../frame/focus_ring.js';
import { choose_file_to_open } from '../frame/file_dialogs.js';
import { translate } from '../frame/i18n.js';
import { inject_icons } from '../frame/icons.js';
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { lock_epoch } from '../shared/forget.js';
import { attachment_list_cache } from '../detail/detail_caches.js';
import { detail_panel } from '../detail/detail_panel.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';
import { download_attachment } from './attachment_download.js';
import { view_attachment } from './attachment_viewer.js';

const LOADING_CLASS = 'detail-attachments-list--loading';
const OPEN_DIALOG_OPTIONS = Object.freeze({
  title: 'Choose file to attach', multiple: false, filters: [{ name: 'All files', extensions: ['*'] }],
});

// 1023 bytes read "1023 B", 1024 "1.0 KB", 26,214,400 "25.0 MB": a point as the decimal
// separator in every language.
export function format_attachment_size(bytes) {
  const n = Number(bytes) || 0;
  if (n < 1024) return `${n} B`;
  if (n < 1_048_576) return `${(n / 1024).toFixed(1)} KB`;
  return `${(n / 1_048_576).toFixed(1)} MB`;
}

function shows_entry(node, entry_id) {
  return !!node?.isConnected && node.closest('[data-entry-id]')?.getAttribute('data-entry-id') === entry_id;
}

function draw_attachment_field() {
  const field = el('div', { id: 'detail-attachments-wrap', class: 'detail-field' },
    el('label', {}, translate('detail.attachments')),
    el('div', { id: 'detail-attachments-list', class: `detail-attachments-list ${LOADING_CLASS}` }, translate('detail.loading')),
    el('button', { type: 'button', id: 'detail-add-attachment-btn', class: 'btn btn-secondary detail-add-attachment-btn' },
      el('span', { 'data-icon': 'add' }), el('span', {}, translate('detail.addAttachment'))));
  inject_icons(field);
  return field;
}

function find_list(container) {
  return container.matches('.detail-attachments-list') ? container : container.querySelector('.detail-attachments-list');
}

// The field inside the container (the container may be the list itself); drawn at the
// container's end when the detail view did not draw it.
function attachment_field(container) {
  let list = find_list(container);
  if (!list) {
    const field = draw_attachment_field();
    container.append(field);
    list = field.querySelector('.detail-attachments-list');
  }
  const field = list.closest('.detail-field') ?? list.parentElement;
  return { list, add_button: field?.querySelector('.detail-add-attachment-btn') ?? null };
}

// The container a later step draws into: the one it started with, or, when the detail has been
// drawn again since, the list that shows now.
function live_container(container) {
  return container.isConnected ? container : (by_id('detail-attachments-list') ?? container);
}

function reload_list(entry_id, container) {
  return render_attachment_list(entry_id, undefined, live_container(container));
}

function spinner() {
  return el('span', { class: 'detail-attachment-upload-spinner', 'aria-hidden': 'true' });
}

// View and Download hide their row's buttons while they run; other rows stay usable, so the
// guard against a second press is the row's own loading state.
async function while_row_loads(group, text, task) {
  if (group.classList.contains('has-loading')) return;
  const loading = el('span', { class: 'detail-attachment-loading', role: 'status' }, spinner(), el('span', {}, text));
  group.classList.add('has-loading');
  group.append(loading);
  try {
    await task();
  } finally {
    loading.remove();
    group.classList.remove('has-loading');
  }
}

function row_file(row, fallback_name) {
  return { id: row.getAttribute('data-attachment-id'), name: row.getAttribute('data-filename') || fallback_name };
}

// View and Download: fetch the file, then show it or hand it to the download.
function run_row_action(row, group, { loading, failure, action }) {
  const { id, name } = row_file(row, 'download');
  if (!id) return;
  while_row_loads(group, loading, async () => {
    try {
      await action(id, name);
    } catch (e) {
      show_toast(core.failure_text_whole(e) || failure, 'error');
    }
  });
}

const VIEW = Object.freeze({ loading: 'Loading…', failure: 'Failed to load attachment', action: view_attachment });
const DOWNLOAD = Object.freeze({ loading: 'Downloading…', failure: 'Failed to download', action: download_attachment });

// The row goes at once; "Attachment deleted" waits for the core's yes. When the core refuses,
// the list is loaded again, which brings the row back while the attachment is still there.
async function delete_row(entry_id, row, button, container) {
  const { id, name } = row_file(row, 'this attachment');
  if (!id) return;
  await run_busy('deleting_attachment', button, null, async () => {
    if (!(await confirm_move_to_trash(`Delete "${name}"? This cannot be undone.`))) return;
    // The focus was on this row's Delete (busy, so the confirmation could not give it back and it fell to the
    // page's body), which goes with the row: the next row's Delete takes it (else the one before, else Add
    // attachment), so the keyboard goes on from the list rather than from the header.
    const now = document.activeElement;
    const had_focus = now === null || now === document.body || row.contains(now);
    const neighbour = row.nextElementSibling ?? row.previousElementSibling;
    row.remove();
    if (had_focus) {
      focus_in_view(neighbour?.querySelector('.detail-attachment-delete') ?? by_id('detail-add-attachment-btn'));
    }
    attachment_list_cache.delete(entry_id);
    try {
      await core.delete_attachment(id);
      show_toast('Attachment deleted', 'success');
    } catch (e) {
      show_toast(core.failure_text_whole(e) || 'Failed to delete', 'error');
      await reload_list(entry_id, container);
    }
  });
}

function attachment_row(entry_id, record, container) {
  const name = String(record?.filename ?? '');
  const view = titled_icon_button('detail-attachment-view', 'View', 'eye');
  const download = titled_icon_button('detail-attachment-download', 'Download', 'download');
  const remove = titled_icon_button('detail-attachment-delete', 'Delete', 'trash');
  const group = el('div', { class: 'detail-attachment-actions' }, view, download, remove);
  const row = el('div', { class: 'detail-attachment-item', 'data-attachment-id': record?.id ?? '', 'data-filename': name },
    el('span', { class: 'detail-attachment-name', title: name }, name),
    el('span', { class: 'detail-attachment-size' }, format_attachment_size(record?.size_bytes)),
    group);
  view.addEventListener('click', () => run_row_action(row, group, VIEW));
  download.addEventListener('click', () => run_row_action(row, group, DOWNLOAD));
  remove.addEventListener('click', () => delete_row(entry_id, row, remove, container));
  return row;
}

function uploading_row(name) {
  return el('div', { class: 'detail-attachment-item detail-attachment-uploading', 'data-uploading': 'true' },
    spinner(),
    el('span', { class: 'detail-attachment-name', title: name }, name),
    el('span', { class: 'detail-attachment-upload-label' }, 'Uploading…'));
}

// One add at a time: the Add button stays disabled from the open dialog until the list has been
// loaded again.
async function add_entry_attachment(entry_id, add_button, container) {
  await run_busy('adding_attachment', add_button, null, async () => {
    let path;
    try {
      path = await choose_file_to_open(OPEN_DIALOG_OPTIONS);
    } catch {
      return;  // a dialog that cannot open says nothing
    }
    if (typeof path !== 'string' || path === '') return;
    const name = path.split(/[/\\]/).pop() || 'file';
    const temporary = uploading_row(name);
    const list = find_list(live_container(container));
    if (shows_entry(list, entry_id)) {
      list.classList.remove(LOADING_CLASS);
      list.append(temporary);
    }
    try {
      await core.add_attachment(entry_id, path);
    } catch (e) {
      show_toast(core.failure_text_whole(e) || 'Failed to add attachment', 'error');
      temporary.remove();
      await reload_list(entry_id, container);
      return;
    }
    await reload_list(entry_id, container);
    show_toast('Attachment added', 'success');
  });
}

const wired_add_buttons = new WeakSet();

function wire_add_button(button, entry_id, container) {
  if (!button || wired_add_buttons.has(button)) return;
  wired_add_buttons.add(button);
  button.addEventListener('click', () => add_entry_attachment(entry_id, button, container));
}

// The rows come after the detail is drawn and push what lies below them down: a control there that holds the
// focus (the star or Edit of a detail drawn anew under the keyboard) is kept in view.
function keep_focus_in_view(list) {
  const focused = document.activeElement;
  const panel = detail_panel();
  if (focused && focused !== panel && panel?.contains(focused) && !list.contains(focused)) {
    focused.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }
}

// attachments: an array of attachment records, a pending list_attachments answer, or absent
// (then the list is asked for). container: the entry's detail view, or the field or list in it.
// The Add button works once the first load has ended, however it ended.
export async function render_attachment_list(entry_id, attachments, container = detail_panel()) {
  if (!container || !shows_entry(container, entry_id)) return;
  const { list, add_button } = attachment_field(container);
  const epoch = lock_epoch();
  const still_shown = () => epoch === lock_epoch() && shows_entry(list, entry_id);
  try {
    const records = Array.isArray(attachments) ? attachments : await (attachments ?? core.list_attachments(entry_id));
    if (!Array.isArray(records)) throw new Error('');
    if (!still_shown()) return;
    attachment_list_cache.put(entry_id, records);
    list.classList.remove(LOADING_CLASS);
    list.replaceChildren(...records.map((record) => attachment_row(entry_id, record, container)));
    inject_icons(list);
    keep_focus_in_view(list);
  } catch (e) {
    if (!still_shown()) return;
    list.classList.remove(LOADING_CLASS);
    list.replaceChildren(core.failure_text(e) || 'Could not load attachments.');
  } finally {
    wire_add_button(add_button, entry_id, container);
  }
}
