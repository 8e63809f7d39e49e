// The secure note's detail view: title and star, the actions (view, edit, copy, move to
// trash), find in note, the content in its plain or rendered view, and the count line.
import { el, icon_button } from '../frame/dom.js';
import { replace_keeping_focus } from '../frame/focus_replacement.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { detail_ticket, still_wanted } from '../detail/answer_guard.js';
import { clear_detail_state, detail_panel, show_detail_empty } from '../detail/detail_panel.js';
import { render_favorites, render_note_list } from '../vault/lists.js';
import { toggle_favorite } from '../vault/favorites.js';
import { move_to_trash } from '../vault/item_trash.js';
import { cuttable_text, star_button } from './detail_drawing.js';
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

const action_button = (id, icon, label) => icon_button({ id, class: 'btn' }, icon, label);

// Previous and Next of the find bar: icons only, so the title names them.
const find_step_button = (id, icon, title) =>
  icon_button({ id, class: 'btn btn-icon-only', title, 'aria-label': title }, icon);

function format_bar() {
  return el('div', { id: 'note-format-bar', class: 'note-format-bar' },
    el('button', { type: 'button', class: 'btn btn-small note-format-btn active', 'data-view': 'plain' }, 'Plain'),
    el('button', { type: 'button', class: 'btn btn-small note-format-btn', 'data-view': 'rendered' }, 'Rendered'));
}

// The detail is drawn again only while this note is still the one it shows.
function toggle_note_favorite(note) {
  const ticket = detail_ticket('textFiles', note.id);
  return toggle_favorite('textFiles', note.id, {
    copies: [note],
    redraw: () => { if (still_wanted(ticket)) render_note_detail(note); },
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

  const star = star_button('textfile-favorite-btn', note.favorite === true);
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
    prev: find_step_button('note-search-prev', 'chevronUp', 'Previous'),
    next: find_step_button('note-search-next', 'chevronDown', 'Next'),
    content: el('div', { id: 'note-content-area', class: 'value textfile-content' }, plain_view(text)),
  };
  const switch_bar = markdown ? format_bar() : null;

  replace_keeping_focus(panel, el('div', { class: 'detail-view detail-textfile', 'data-textfile-id': note.id },
    el('div', { id: 'detail-textfile-header', class: 'detail-textfile-header' },
      cuttable_text('h2', { class: 'detail-textfile-title' }, note_title(note)), star),
    el('div', { id: 'detail-textfile-actions', class: 'detail-textfile-actions' },
      view_button, edit_button, copy_button, delete_button),
    el('div', { id: 'note-find-bar', class: 'note-find-bar' }, find.input, find.count, find.prev, find.next),
    el('div', { class: 'detail-field note-content-wrap' },
      switch_bar, find.content,
      el('div', { id: 'note-count-area', class: 'note-count' }, format_note_counts(text)))));

  star.addEventListener('click', () => toggle_note_favorite(note));
  view_button.addEventListener('click', () => open_note_viewer(note));
  edit_button.addEventListener('click', () => open_note_editor(note));
  copy_button.addEventListener('click', () => {
    if (text !== '') copy_to_clipboard(text);
  });
  delete_button.addEventListener('click', () => move_to_trash('textFiles', note.id, { button: delete_button }));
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
