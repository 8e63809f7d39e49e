// The read-only note viewer: the note in its plain view (or rendered, for a markdown note),
// its own find bar and count line, and the way to the full-screen view. Escape leaves it open;
// Close and a click beside the box close it, and so does locking the vault.
import { by_id, hide, show } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { close_dialog, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { wire_note_find } from './note_find.js';
import { open_note_fullscreen } from './note_fullscreen.js';
import {
  format_note_counts, is_markdown_note, mark_plain_active, note_content, note_title, show_note_view, wire_format_switch,
} from './note_text.js';

const VIEWER = 'textfile-view-modal';

function find_parts() {
  return {
    input: by_id('textfile-view-search'),
    count: by_id('textfile-view-search-count'),
    prev: by_id('textfile-view-search-prev'),
    next: by_id('textfile-view-search-next'),
    content: by_id('textfile-view-content'),
  };
}

export function open_note_viewer(note) {
  state.viewed_note = note;
  state.note_view_text = note_content(note);
  state.note_find_index = 0;
  by_id('textfile-view-title').textContent = note_title(note);
  const find = find_parts();
  show_note_view(find.content, 'plain', state.note_view_text);
  find.content.scrollTop = 0;
  const bar = by_id('textfile-view-format-bar');
  mark_plain_active(bar);
  if (is_markdown_note(note)) show(bar);
  else hide(bar);
  find.input.value = '';
  find.count.textContent = '';
  find.prev.disabled = true;
  find.next.disabled = true;
  by_id('textfile-view-count').textContent = format_note_counts(state.note_view_text);
  open_dialog(VIEWER);
  inject_icons(by_id(VIEWER));
}

function close_note_viewer() {
  close_dialog(VIEWER);
}

// What the viewer held goes with it, however it closed.
function forget_viewed_note() {
  state.viewed_note = null;
  state.note_view_text = '';
  state.note_find_index = 0;
  const find = find_parts();
  find.input.value = '';
  find.count.textContent = '';
  find.content.replaceChildren();
  by_id('textfile-view-title').textContent = '';
  by_id('textfile-view-count').textContent = '';
}

export function wire_note_viewer() {
  register_dialog(VIEWER, { on_close: forget_viewed_note });
  by_id('textfile-view-close').addEventListener('click', close_note_viewer);
  by_id('textfile-view-fullscreen').addEventListener('click', () => {
    const note = state.viewed_note;
    if (!note) return;
    close_note_viewer();
    open_note_fullscreen(note);
  });
  const bar = by_id('textfile-view-format-bar');
  wire_format_switch(bar, by_id('textfile-view-content'), () => state.note_view_text);
  wire_note_find(find_parts(), {
    text: () => state.note_view_text,
    index: { get: () => state.note_find_index, set: (value) => { state.note_find_index = value; } },
    format_bar: bar,
  });
  forget_on_lock(() => {
    if (is_dialog_open(VIEWER)) close_note_viewer();
  });
}
