// What the item views share in their drawings: the star of every detail but the login's, the
// Delete row of the 2FA, backup-code and card views, and the texts the panel's width may cut.
import { el, icon_button } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { render_current_list } from '../vault/lists.js';

export function star_button(id, favorite) {
  return el('button', {
    type: 'button', id, class: `btn-icon entry-star-btn${favorite ? ' active' : ''}`,
    title: favorite ? 'Unfavorite' : 'Favorite', 'aria-pressed': favorite ? 'true' : 'false',
  }, el('span', { 'data-icon': 'star' }));
}

// An element of one text that the panel's width may cut with an ellipsis: hovering it shows the
// whole text. Never for a secret, which would show through its mask.
export function cuttable_text(tag, attributes, text) {
  return el(tag, { ...attributes, title: text }, text);
}

export function delete_row(id) {
  return el('div', { class: 'panel-actions' }, icon_button({ id, class: 'btn detail-delete-btn' }, 'trash', 'Delete'));
}

// A kind's reload redraws its own list when its section shows; the favourites list, which
// holds items of every kind, is redrawn here.
export function redraw_favorites_list() {
  if (state.section === 'favorites') render_current_list();
}
