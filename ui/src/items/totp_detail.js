// The authenticator entry's detail view. (First version: the name only.)
import { el } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';

// Ends a running code poll (leaving the 2FA section, or entering it afresh).
export function stop_totp_poll() {
  if (state.totp_poll !== null) clearInterval(state.totp_poll);
  state.totp_poll = null;
}

export function render_totp_detail(entry) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-totp-id': entry.id }, el('h2', {}, entry.name || 'Untitled')));
}
