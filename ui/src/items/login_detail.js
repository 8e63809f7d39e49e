// The login entry's detail view. (Drawn in full by the logins work; this first version shows
// the title and the attachments so the lists, selection and attachments can be built and
// tested against it.)
import { el } from '../frame/dom.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';
import { render_attachment_list } from './attachment_list.js';

// attachments: an array of attachment records, a pending list_attachments promise, or absent
// (then the view fetches the list itself).
export function render_entry_detail(entry, attachments) {
  const panel = detail_panel();
  clear_detail_state(panel);
  const view = el('div', { class: 'detail-view', 'data-entry-id': entry.id }, el('h2', {}, entry.title || 'Untitled'));
  panel.replaceChildren(view);
  render_attachment_list(entry.id, attachments, view);
}
