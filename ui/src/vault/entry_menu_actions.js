// What the rows of a login's right-click menu do. Each action fetches the entry afresh (never
// from the detail cache) and runs to its end after the menu has closed; an answer that arrives
// after a lock is dropped, so nothing reaches the clipboard or the screen from a locked vault.
import * as core from '../frame/command_client.js';
import { open_url, url_to_open } from '../frame/host_bridge.js';
import { state } from '../frame/state.js';
import { has_text } from '../frame/text.js';
import { show_toast } from '../shared/toast.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { open_editor } from '../detail/item_views.js';
import { move_to_trash } from './item_trash.js';
import { render_entry_list } from './lists.js';
import { reload_entries } from './reloads.js';

// The entry, or null when the core refuses, answers nothing, or the vault locked meanwhile.
async function fetch_entry(id) {
  const ticket = epoch_ticket();
  try {
    const entry = await core.get_entry(id);
    return entry && epoch_unchanged(ticket) ? entry : null;
  } catch {
    return null;
  }
}

// A copy counts as a use whether or not the clipboard took it.
function mark_used(id) {
  const record = state.entries.find((entry) => entry.id === id);
  if (record) record.last_used_at = new Date().toISOString();
  if (state.section === 'entries') render_entry_list();
  core.touch_entry_used(id).catch(() => {});
}

async function copy_field(id, field, done_text) {
  const entry = await fetch_entry(id);
  if (!has_text(entry?.[field])) return;
  const copied = await copy_to_clipboard(entry[field]);
  mark_used(id);
  // replaces the "Copied!" toast; after a failed copy "Copy failed" stays
  if (copied) show_toast(done_text, 'success');
}

function copy_username(id) {
  return copy_field(id, 'username', 'Username copied');
}

// The menu never refuses a guarded copy: it asks for the password to reveal first, and the
// entry is fetched only once that has passed.
function copy_password(id) {
  require_reveal_password(() => { copy_field(id, 'password', 'Password copied'); });
}


async function open_entry_url(id) {
  const entry = await fetch_entry(id);
  if (!entry) return;
  const url = typeof entry.url === 'string' ? entry.url : '';
  if (url === '') return;
  try {
    await open_url(url_to_open(url));
  } catch (e) {
    show_toast(core.failure_text_whole(e) || 'Failed to open URL', 'error');
  }
}

async function edit_entry(id) {
  const entry = await fetch_entry(id);
  if (entry) open_editor('entries', entry);
}

// Only these fields are copied; favourite mark, tags, custom fields, history, attachments and
// the last use stay with the original.
const DUPLICATED_FIELDS = ['username', 'password', 'url', 'notes', 'icon', 'folder_id'];

function duplicate_request(entry) {
  const request = { title: `Copy of ${has_text(entry.title) ? entry.title : 'Untitled'}` };
  for (const field of DUPLICATED_FIELDS) {
    if (has_text(entry[field])) request[field] = entry[field];
  }
  return request;
}

async function duplicate_entry(id) {
  const entry = await fetch_entry(id);
  if (!entry) return;
  try {
    await core.add_entry(duplicate_request(entry));
  } catch (e) {
    show_toast(core.failure_text(e), 'error');
    return;
  }
  await reload_entries();
  show_toast('Entry duplicated', 'success');
}

export const ENTRY_MENU_ACTIONS = {
  'entry-context-copy-username': copy_username,
  'entry-context-copy-password': copy_password,
  'entry-context-open-url': open_entry_url,
  'entry-context-edit': edit_entry,
  'entry-context-duplicate': duplicate_entry,
  'entry-context-delete': (id) => move_to_trash('entries', id),
};
