// The payment card's detail view. (First version: the name only.)
import { el } from '../frame/dom.js';
import { clear_detail_state, detail_panel } from '../vault/detail_panel.js';

export function render_card_detail(card) {
  const panel = detail_panel();
  clear_detail_state(panel);
  panel.replaceChildren(el('div', { class: 'detail-view', 'data-card-id': card.id }, el('h2', {}, card.name || 'Untitled')));
}

// The cardholder name as the card list shows it. (First version: unmasked.)
export function mask_cardholder(name) {
  return name ?? '';
}
