// The secure note's detail view. (First version: the title only.)
import { el } from '../frame/dom.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';

export function render_note_detail(note) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-textfile-id': note.id }, el('h2', {}, note.title || 'Untitled')));
}
