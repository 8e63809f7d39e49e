// The authenticator entry's detail view. (First version: the name only.)
import { el } from '../frame/dom.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';

export function render_totp_detail(entry) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-totp-id': entry.id }, el('h2', {}, entry.name || 'Untitled')));
}
