// The note's full-screen reading view: the whole window, above every dialog and below the lock
// overlay. It is no dialog (the page behind stops scrolling through its own body class), comes
// first in the Escape order, and closes when the vault locks. It holds the focus as a dialog
// does: the page behind it is inert, so Tab goes round its own controls and never reaches the
// hidden buttons behind it.
import { by_id, hide, is_drawn, is_shown, show } from '../frame/dom.js';
import { hold_focus_in, release_focus_from } from '../frame/focus_hold.js';
import { inject_icons } from '../frame/icons.js';
import { register_escape_closer } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { is_markdown_note, note_content, note_title, show_note_view } from './note_text.js';
import { focus_control } from '../frame/focus_ring.js';

const OVERLAY = 'note-fullscreen-overlay';

// The control that had the focus when the view opened; it gets it back when the view closes.
let opener = null;

export function open_note_fullscreen(note) {
  const overlay = by_id(OVERLAY);
  const text = note_content(note);
  by_id('note-fullscreen-title').textContent = note_title(note);
  const content = by_id('note-fullscreen-content');
  show_note_view(content, is_markdown_note(note) ? 'rendered' : 'plain', text);
  content.scrollTop = 0;
  show(overlay);
  document.body.classList.add('note-fullscreen-open');
  inject_icons(overlay);
  const had_focus = document.activeElement;
  opener = had_focus && had_focus !== document.body && !overlay.contains(had_focus) ? had_focus : null;
  hold_focus_in(overlay);
  focus_control(by_id('note-fullscreen-close'));
}

function close_note_fullscreen() {
  const overlay = by_id(OVERLAY);
  if (!is_shown(overlay)) return;
  const focus_was_inside = overlay.contains(document.activeElement);
  if (focus_was_inside) document.activeElement.blur();
  hide(overlay);
  release_focus_from(overlay);
  if (focus_was_inside && is_drawn(opener)) focus_control(opener);
  opener = null;
  document.body.classList.remove('note-fullscreen-open');
  by_id('note-fullscreen-title').textContent = '';
  by_id('note-fullscreen-content').replaceChildren();
}

export function wire_note_fullscreen() {
  by_id('note-fullscreen-close').addEventListener('click', close_note_fullscreen);
  register_escape_closer(OVERLAY, close_note_fullscreen);
  forget_on_lock(close_note_fullscreen);
}
