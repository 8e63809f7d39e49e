// The secure note's detail view: title and star, the actions (view, edit, copy, move to
// trash), find in note, the content in its plain or rendered view, and the count line.
import * as core from '../frame/command_client.js';
import { el } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { detail_ticket, still_wanted } from '../detail/answer_guard.js';
import { clear_detail_state, detail_panel, show_detail_empty } from '../detail/detail_panel.js';
import { render_favorites, render_note_list } from '../vault/lists.js';
import { items_changed } from '../shared/item_events.js';
import { confirm_move_to_trash } from '../shared/trash_confirm.js';
import { open_note_editor } from './note_editor.js';
import { wire_note_find } from './note_find.js';
import {
  format_note_counts, is_markdown_note, note_content, note_title, plain_view, wire_format_switch,
} from './note_text.js';
import { open_note_viewer } from './note_viewer.js';

// After a note changed, the list of the section shown: the notes, or the favourites.
export function redraw_note_list() {
  if (state.section === 'textFiles') render_note_list();
  else if (state.section === 'favorites') render_favorites();
}

const action_button = (id, icon, label) =>
  el('button', { type: 'button', id, class: 'btn' }, el('span', { 'data-icon': icon }), el('span', {}, label));

function icon_button(id, icon, title) {
  return el('button', { type: 'button', id, class: 'btn btn-icon-only', title, 'aria-label': title }, el('span', { 'data-icon': icon }));
}

function star_button(note) {
  const favorite = note.favorite === true;
  return el('button', {
    type: 'button', id: 'textfile-favorite-btn', class: `btn-icon entry-star-btn${favorite ? ' active' : ''}`,
    title: favorite ? 'Unfavorite' : 'Favorite', 'aria-pressed': String(favorite),
  }, el('span', { 'data-icon': 'star' }));
}

function format_bar() {
  return el('div', { id: 'note-format-bar', class: 'note-format-bar' },
    el('button', { type: 'button', class: 'btn btn-small note-format-btn active', 'data-view': 'plain' }, 'Plain'),
    el('button', { type: 'button', class: 'btn btn-small note-format-btn', 'data-view': 'rendered' }, 'Rendered'));
}

// The star acts before the core answers; a failure puts the old mark back everywhere. The
// detail is drawn again only while this note is still the one it shows.
function set_favorite(note, favorite, ticket) {
  note.favorite = favorite;
  const listed = state.text_files.find((record) => record.id === note.id);
  if (listed) listed.favorite = favorite;
  if (still_wanted(ticket)) render_note_detail(note);
  redraw_note_list();
}

async function toggle_favorite(note) {
  const ticket = detail_ticket('textFiles', note.id);
  const old = note.favorite === true;
  set_favorite(note, !old, ticket);
  try {
    await core.update_text_file({ id: note.id, favorite: !old });
  } catch {
    set_favorite(note, old, ticket);
    show_toast('Failed to update favorite', 'error');
  }
}

export async function move_note_to_trash(id, button = null) {
  if (!(await confirm_move_to_trash('Move this note to trash?'))) return;
  await run_busy('moving_note_to_trash', button, null, async () => {
    const ticket = detail_ticket('textFiles', id);
    try {
      await core.delete_text_file(id);
    } catch (e) {
      show_toast(core.failure_text(e) || 'Failed to move the note to trash', 'error');
      return;
    }
    const shown = still_wanted(ticket);
    if (state.selected_note_id === id) state.selected_note_id = null;
    if (shown) show_detail_empty();
    await items_changed('textFiles');
    redraw_note_list();
  });
}

export function render_note_detail(note) {
  if (!note) {
    show_detail_empty();
    return;
  }
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.setAttribute('data-entry-id', '');
  const text = note_content(note);
  const markdown = is_markdown_note(note);

  const star = star_button(note);
  const view_button = action_button('view-textfile-btn', 'eye', 'View');
  const edit_button = action_button('edit-textfile-btn', 'edit', 'Edit');
  const copy_button = action_button('copy-textfile-btn', 'copy', 'Copy');
  const delete_button = action_button('delete-textfile-btn', 'trash', 'Delete');
  const find = {
    input: el('input', {
      type: 'text', id: 'note-search-input', class: 'note-search-input', placeholder: 'Find in note...',
      autocomplete: 'off', 'aria-label': 'Find in note',
    }),
    count: el('span', { id: 'note-search-count', class: 'note-search-count', 'aria-live': 'polite' }),
    prev: icon_button('note-search-prev', 'chevronUp', 'Previous'),
    next: icon_button('note-search-next', 'chevronDown', 'Next'),
    content: el('div', { id: 'note-content-area', class: 'value textfile-content' }, plain_view(text)),
  };
  const switch_bar = markdown ? format_bar() : null;

  panel.replaceChildren(el('div', { class: 'detail-view detail-textfile', 'data-textfile-id': note.id },
    el('div', { id: 'detail-textfile-header', class: 'detail-textfile-header' },
      el('h2', { class: 'detail-textfile-title' }, note_title(note)), star),
    el('div', { id: 'detail-textfile-actions', class: 'detail-textfile-actions' },
      view_button, edit_button, copy_button, delete_button),
    el('div', { id: 'note-find-bar', class: 'note-find-bar' }, find.input, find.count, find.prev, find.next),
    el('div', { class: 'detail-field note-content-wrap' },
      switch_bar, find.content,
      el('div', { id: 'note-count-area', class: 'note-count' }, format_note_counts(text)))));

  star.addEventListener('click', () => toggle_favorite(note));
  view_button.addEventListener('click', () => open_note_viewer(note));
  edit_button.addEventListener('click', () => open_note_editor(note));
  copy_button.addEventListener('click', () => {
    if (text !== '') copy_to_clipboard(text);
  });
  delete_button.addEventListener('click', () => move_note_to_trash(note.id, delete_button));
  // Each drawing starts with an empty find box and the first match.
  let match_index = 0;
  wire_note_find(find, {
    text: () => text,
    index: { get: () => match_index, set: (value) => { match_index = value; } },
    format_bar: switch_bar,
  });
  if (switch_bar) wire_format_switch(switch_bar, find.content, () => text);
  inject_icons(panel);
}
