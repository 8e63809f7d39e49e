// What the 2FA, backup-code and card views share in their drawings: the root that names the
// item it shows, the star button and the Delete row. An answer that arrives later asks
// detail_shows() before it draws, so it never lands in another item's detail.
import { el } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { clear_detail_state, detail_panel } from '../detail/detail_panel.js';
import { render_current_list } from '../vault/lists.js';

// Replaces the panel's content with the drawing; entry_id is what the panel's data-entry-id
// carries (empty for a 2FA entry).
export function draw_in_panel(kind, id, entry_id, root) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.setAttribute('data-entry-id', entry_id);
  root.setAttribute('data-detail-kind', kind);
  root.setAttribute('data-detail-id', id);
  root.classList.add('detail-view');
  panel.replaceChildren(root);
  inject_icons(root);
  return root;
}

export function detail_shows(kind, id) {
  const root = detail_panel()?.firstElementChild;
  return !!root && root.getAttribute('data-detail-kind') === kind && root.getAttribute('data-detail-id') === String(id);
}

export function star_button(id, favorite) {
  return el('button', {
    type: 'button', id, class: `btn-icon entry-star-btn${favorite ? ' active' : ''}`,
    title: favorite ? 'Unfavorite' : 'Favorite', 'aria-pressed': favorite ? 'true' : 'false',
  }, el('span', { 'data-icon': 'star' }));
}

export function icon_button(attributes, icon, label = null) {
  return el('button', { type: 'button', ...attributes }, el('span', { 'data-icon': icon }), label === null ? null : el('span', {}, label));
}

export function delete_row(id) {
  return el('div', { class: 'panel-actions' }, icon_button({ id, class: 'btn detail-delete-btn' }, 'trash', 'Delete'));
}

// A kind's reload redraws its own list when its section shows; the favourites list, which
// holds items of every kind, is redrawn here.
export function redraw_favorites_list() {
  if (state.section === 'favorites') render_current_list();
}
