// The detail panel's own states: the placeholder, loading and error. The item views draw
// everything else into it, and call clear_detail_state first.
import { by_id, el } from '../frame/dom.js';
import { replace_keeping_focus } from '../frame/focus_replacement.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { forget_on_lock } from '../shared/forget.js';

const PLACEHOLDER_NOUN = {
  entries: 'an entry', textFiles: 'a note', totp: 'a 2FA', backupCodes: 'a backup code', cards: 'a card',
  favorites: 'a favorite',
};

export function detail_panel() {
  return by_id('detail-panel');
}

export function clear_detail_state(panel = detail_panel()) {
  panel.classList.remove('empty', 'loading', 'error');
  panel.removeAttribute('data-detail-state');
}

export function show_detail_empty() {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.classList.add('empty');
  panel.replaceChildren(`Select ${PLACEHOLDER_NOUN[state.section] ?? 'an item'}`);
}

export function show_detail_loading(text = 'Loading…') {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.classList.add('loading');
  panel.setAttribute('data-detail-state', 'loading');
  panel.replaceChildren(el('div', { id: 'detail-loading', class: 'detail-loading', role: 'status', 'aria-live': 'polite' },
    el('div', { class: 'detail-loading-spinner', 'aria-hidden': 'true' }),
    el('span', { class: 'detail-loading-text' }, text)));
}

export function show_detail_error(message, retry = null) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.classList.add('error');
  panel.setAttribute('data-detail-state', 'error');
  const box = el('div', { id: 'detail-error', class: 'detail-error', role: 'alert' },
    el('span', { class: 'detail-error-icon', 'data-icon': 'alert' }),
    el('p', { class: 'detail-error-message' }, message));
  if (retry) {
    const button = el('button', { type: 'button', id: 'detail-error-retry', class: 'btn btn-primary' }, 'Retry');
    button.addEventListener('click', () => retry());
    box.appendChild(button);
  }
  panel.replaceChildren(box);
  inject_icons(panel);
}

// A note's body, a login's notes, a code: the panel drops what it shows when the vault locks, and
// the section draws the selected item again after the unlock. An erase, which forgets what a lock
// does, leaves the placeholder for the next vault the same way.
forget_on_lock(() => {
  if (detail_panel()) show_detail_empty();
});

// Replaces the panel's content with the drawing, the focus on a control going to its
// replacement; entry_id is what the panel's data-entry-id carries (empty for a 2FA entry).
export function draw_in_panel(kind, id, entry_id, root) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.setAttribute('data-entry-id', entry_id);
  root.setAttribute('data-detail-kind', kind);
  root.setAttribute('data-detail-id', id);
  root.classList.add('detail-view');
  replace_keeping_focus(panel, root);
  inject_icons(root);
  return root;
}

export function detail_shows(kind, id) {
  const root = detail_panel()?.firstElementChild;
  return !!root && root.getAttribute('data-detail-kind') === kind && root.getAttribute('data-detail-id') === String(id);
}
