// Selecting an item hands it to its detail view. Answers of the core are drawn only while they
// are still wanted (answer_guard.js); a login entry shows at once from the cache or its list
// record, and the full record follows.
//
// Partial login records. The login list carries no password, so a login drawn from its list
// record before get_entry has answered is handed to the login detail as a copy with
//   partial: true      (the full record has not arrived; full records never carry the flag)
//   password: ' '      (PARTIAL_PASSWORD, a one-blank placeholder so the row draws masked)
// Copy password, Reveal, Edit and the strength badge must wait for, or fetch, the full record
// while `partial` is set: the placeholder is never copied, shown, rated or handed to the editor.
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { detail_ticket, epoch_unchanged, selected_id, set_selected_id, still_wanted } from '../detail/answer_guard.js';
import { attachment_list_cache, entry_detail_cache } from '../detail/detail_caches.js';
import { detail_panel, show_detail_empty, show_detail_error, show_detail_loading } from '../detail/detail_panel.js';
import { render_detail } from '../detail/item_views.js';
import { shown_entry } from '../detail/shown_entry.js';
import { entry_being_prefetched } from './entry_prefetch.js';
import { ITEM_KINDS } from './item_kinds.js';
import { LIST_RENDERERS, mark_selected_row, render_current_list, render_entry_list, render_favorites } from './lists.js';

const PARTIAL_PASSWORD = ' ';

function partial_entry(list_record) {
  return { ...list_record, password: PARTIAL_PASSWORD, partial: true };
}

// The cached attachment list, or a list_attachments call started now. The view awaits the
// call; its failure is the view's to show, never an unhandled rejection.
function attachments_for(id) {
  if (attachment_list_cache.has(id)) return attachment_list_cache.get(id);
  const pending = core.list_attachments(id);
  pending.catch(() => {});
  return pending;
}

function touch_entry(id) {
  core.touch_entry_used(id).catch(() => {});
}

// The detail is drawn first; the list follows in the next frame with the entry's new last use.
function redraw_entry_list_after(id, found) {
  if (!found) return;
  requestAnimationFrame(() => {
    if (state.section === 'entries' && state.selected_entry_id === id) render_entry_list();
  });
}

// A cached entry shows at once; a newer record from the core replaces it when it differs.
function refresh_cached_entry(id, ticket) {
  core.get_entry(id).then((full) => {
    if (!full || !epoch_unchanged(ticket)) return;
    const before = entry_detail_cache.get(id);
    const changed = !before || before.updated_at !== full.updated_at;
    entry_detail_cache.put(id, full);
    if (changed && still_wanted(ticket)) render_detail('entries', full, attachments_for(id));
  }).catch(() => {});
}

export async function select_entry(id) {
  state.selected_entry_id = id;
  if (state.section === 'entries') mark_selected_row('data-id', id);
  const record = state.entries.find((e) => e.id === id);
  if (record) record.last_used_at = new Date().toISOString();
  const ticket = detail_ticket('entries', id);

  const cached = entry_detail_cache.get(id);
  if (cached) {
    render_detail('entries', cached, attachments_for(id));
    touch_entry(id);
    redraw_entry_list_after(id, !!record);
    refresh_cached_entry(id, ticket);
    return;
  }

  const attachments = attachments_for(id);
  if (record) render_detail('entries', partial_entry(record), attachments);
  else show_detail_loading();
  let full;
  try {
    full = await (entry_being_prefetched(id) ?? core.get_entry(id));
  } catch (e) {
    if (still_wanted(ticket)) show_detail_error(core.failure_text(e) || 'Could not load entry.', () => select_entry(id));
    return;
  }
  // After a lock the answer is neither cached nor drawn.
  if (!epoch_unchanged(ticket)) return;
  if (full) entry_detail_cache.put(id, full);
  if (state.selected_entry_id !== id) return;
  if (still_wanted(ticket)) {
    if (full) render_detail('entries', full, attachments);
    else show_detail_empty();
  }
  touch_entry(id);
  redraw_entry_list_after(id, !!record);
}

// The login list's star flipped the selected entry: its detail, when it shows, is drawn again
// from the record it shows, which carries the new star.
export function redraw_entry_detail_favorite(id) {
  const shown = shown_entry();
  const panel = detail_panel();
  if (state.section !== 'entries' || state.selected_entry_id !== id || shown?.id !== id || !panel) return;
  if (['empty', 'loading', 'error'].some((c) => panel.classList.contains(c))) return;
  render_detail('entries', shown, attachment_list_cache.has(id) ? attachment_list_cache.get(id) : undefined);
}

// Notes, backup codes and cards: "Loading…", then the fetched record while still wanted.
async function select_fetched(kind, id, failure) {
  set_selected_id(kind, id);
  const ticket = detail_ticket(kind, id);
  show_detail_loading();
  if (state.section === kind) LIST_RENDERERS[kind]();
  try {
    const record = await ITEM_KINDS[kind].get(id);
    if (!still_wanted(ticket)) return;
    if (record) render_detail(kind, record);
    else show_detail_empty();
  } catch (e) {
    if (still_wanted(ticket)) show_detail_error(core.failure_text_whole(e) || failure, () => select_fetched(kind, id, failure));
  }
}

const LOAD_FAILED = {
  textFiles: 'Could not load note.', backupCodes: 'Could not load backup codes.', cards: 'Could not load card.',
};

// 2FA entries draw from their list record; the detail fetches its codes itself.
function select_totp_entry(id) {
  set_selected_id('totp', id);
  const record = state.totp_entries.find((r) => r.id === id);
  if (record) render_detail('totp', record);
  else show_detail_empty();
  if (state.section === 'totp') LIST_RENDERERS.totp();
}

// A click on a row of a kind's list.
export function select_item(kind, id) {
  if (kind === 'entries') return select_entry(id);
  if (kind === 'totp') return select_totp_entry(id);
  return select_fetched(kind, id, LOAD_FAILED[kind]);
}

// The favourites list's detail: always fetched afresh (2FA entries from their list), never
// from the caches, and a login opened here is not marked used.
export async function open_favorite(kind, id) {
  const ticket = detail_ticket(kind, id);
  show_detail_loading();
  try {
    const record = kind === 'totp'
      ? state.totp_entries.find((r) => r.id === id)
      : await ITEM_KINDS[kind].get(id);
    if (!still_wanted(ticket)) return;
    if (record) render_detail(kind, record);
    else show_detail_empty();
  } catch (e) {
    if (still_wanted(ticket)) show_detail_error(core.failure_text_whole(e) || 'Could not load item.', () => open_favorite(kind, id));
  }
}

// A click on a row of the favourites list.
export function open_favorite_row(kind, id) {
  state.selected_favorite_kind = kind;
  state.selected_favorite_id = id;
  render_favorites();
  open_favorite(kind, id);
}

// After a language change, what shows is drawn again in the new language: the section's list and
// the open detail. A login's detail is drawn from the record it shows (a selection would mark the
// login used again); the other kinds are fetched again, as their selection does.
export function redraw_shown_items() {
  const panel = detail_panel();
  if (!state.section || !panel) return;
  render_current_list();
  if (['empty', 'loading'].some((c) => panel.classList.contains(c))) return;
  if (state.section === 'favorites') {
    if (state.selected_favorite_id) open_favorite(state.selected_favorite_kind, state.selected_favorite_id);
    return;
  }
  const id = selected_id(state.section);
  if (!id) return;
  if (state.section !== 'entries') {
    select_item(state.section, id);
    return;
  }
  const shown = shown_entry();
  if (shown?.id === id) render_detail('entries', shown, attachments_for(id));
}
