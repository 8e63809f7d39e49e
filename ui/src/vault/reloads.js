// One reload per item kind: it fetches the kind's list, puts it in FrontEndState and, when the
// kind's section shows, redraws it. A reload that fails keeps the list it had and says so in a
// toast: an unreadable vault must never look like an empty one. An answer that arrives after a
// lock is dropped; unlocking reloads everything anyway.
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { on_items_changed } from '../shared/item_events.js';
import { epoch_ticket, epoch_unchanged, selected_id, set_selected_id, still_wanted, detail_ticket } from '../detail/answer_guard.js';
import { show_detail_empty } from '../detail/detail_panel.js';
import { render_detail } from '../detail/item_views.js';
import { update_favorites_item } from './favorites.js';
import { ITEM_KINDS } from './item_kinds.js';
import { prepare_search } from './list_filter.js';
import { LIST_RENDERERS } from './lists.js';
import { render_folders } from './sidebar.js';

const RELOAD_FAILED = {
  entries: 'Failed to load entries',
  textFiles: 'Failed to load notes',
  totp: 'Failed to load 2FA codes',
  backupCodes: 'Failed to load backup codes',
  cards: 'Failed to load cards',
};

async function fetch_list(kind) {
  const { load, answer_key } = ITEM_KINDS[kind];
  const answer = await load();
  if (!Array.isArray(answer?.[answer_key])) throw new Error(`Unexpected answer to the ${answer_key} list`);
  return answer[answer_key];
}

// A large vault's logins are the answer that takes longest to arrive, so the unlock asks for
// them as soon as the vault is open, while it still loads the vault's settings; the next reload
// of the logins takes that answer instead of asking again. One asked for before a lock is never
// taken after it.
let early_entries = null;

export function request_entries_early() {
  const records = fetch_list('entries');
  records.catch(() => {}); // the reload that takes it says when it failed
  early_entries = { ticket: epoch_ticket(), records };
}

function list_records(kind) {
  if (kind !== 'entries') return fetch_list(kind);
  const early = early_entries;
  early_entries = null;
  return early && epoch_unchanged(early.ticket) ? early.records : fetch_list(kind);
}

// Answers false when the reload failed (the list is then unchanged).
async function reload(kind) {
  const ticket = epoch_ticket();
  let records;
  try {
    records = await list_records(kind);
  } catch {
    if (!epoch_unchanged(ticket)) return false;
    show_toast(RELOAD_FAILED[kind], 'error');
    update_favorites_item();
    return false;
  }
  if (!epoch_unchanged(ticket)) return false;
  state[ITEM_KINDS[kind].list] = records;
  if (state.section === kind) LIST_RENDERERS[kind]();
  const selected = selected_id(kind);
  if (selected !== null && !records.some((r) => r?.id === selected)) {
    set_selected_id(kind, null);
    // only the section's own detail is this item's; another section's detail stays
    if (state.section === kind) show_detail_empty();
  }
  update_favorites_item();
  prepare_search(kind, records);
  return true;
}

// The selected entry's detail is drawn again from the core's record (an edit may have changed
// it), with its attachments asked afresh; this answer does not go into the cache.
async function redraw_selected_entry() {
  const id = state.selected_entry_id;
  if (state.section !== 'entries' || id === null) return;
  const ticket = detail_ticket('entries', id);
  try {
    const full = await core.get_entry(id);
    if (full && still_wanted(ticket)) render_detail('entries', full);
  } catch {
    if (epoch_unchanged(ticket)) show_toast(RELOAD_FAILED.entries, 'error');
  }
}

export async function reload_entries() {
  if (await reload('entries')) await redraw_selected_entry();
}
export const reload_text_files = () => reload('textFiles');
export const reload_totp_entries = () => reload('totp');
export const reload_backup_code_entries = () => reload('backupCodes');
export const reload_cards = () => reload('cards');

// A view that changed items of a kind has them fetched again.
on_items_changed((kind) => (kind === 'entries' ? reload_entries() : reload(kind)));

export function reload_all_items() {
  return Promise.all([reload_entries(), reload_text_files(), reload_totp_entries(), reload_backup_code_entries(), reload_cards()]);
}

// The folders, for the sidebar and the editors' folder choice.
export async function reload_folders() {
  try {
    const answer = await core.list_folders();
    if (Array.isArray(answer?.folders)) state.folders = answer.folders;
  } catch {
    // the folders stay as they were
  }
  render_folders();
}
