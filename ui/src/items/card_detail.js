// The payment card's detail: the expiry notice, the number, cardholder, expiry and security
// code (the secrets masked until revealed), notes, the star, Edit and the move to the trash.
// Always drawn from the full record of get_card.
import { el, icon_button } from '../frame/dom.js';
import { toggle_favorite } from '../vault/favorites.js';
import { days_until_expiry, expiry_notice_text } from '../detail/card_expiry.js';
import { group_card_number, mask_card_number, mask_cardholder, MASKED_CVV, NO_VALUE } from '../detail/card_masks.js';
import { detail_shows, draw_in_panel } from '../detail/detail_panel.js';
import { cancel_card_reveal_timers, card_reveal_controls } from './card_reveal.js';
import { open_card_editor } from './card_editor.js';
import { cuttable_text, star_button } from './detail_drawing.js';
import { move_to_trash } from '../vault/item_trash.js';


const KIND = 'cards';
const text_or_empty = (value) => (typeof value === 'string' ? value : '');

function expiry_notice(card) {
  const days = days_until_expiry(card);
  if (days === null) return null;
  const [text, kind] = days < 0 ? ['Expired', 'expired']
    : days <= 60 ? [expiry_notice_text(card), 'soon']
      : ['In good standing', 'ok'];
  return el('div', { class: `card-expiry-notice card-expiry-${kind}`, role: 'status' }, text);
}

function expiry_text(card) {
  const { expiry_month: month, expiry_year: year } = card;
  if (month == null || year == null) return NO_VALUE;
  return `${String(month).padStart(2, '0')}/${year}`;
}

// A field row: label, value, then its buttons.
function field_row(label, value_el, ...buttons) {
  return el('div', { class: 'detail-field' },
    el('div', { class: 'field-label' }, label),
    el('div', { class: 'field-value-row' }, value_el, ...buttons));
}

// One of the three guarded fields: its value element and its eye and copy buttons.
function secret_field(key, value, masked, clear, display_class) {
  const has_value = value !== '';
  return {
    value, masked, clear,
    value_el: el('div', { class: `field-value field-value-masked ${display_class}` }, masked),
    eye: has_value ? icon_button({ class: 'btn-icon reveal-card-btn', title: 'View', 'data-field': key }, 'eye') : null,
    copy: has_value || key === 'number'
      ? icon_button({ class: 'btn-icon copy-card-field', title: 'Copy', 'data-copy': key }, 'copy') : null,
  };
}

function trash_card(id) {
  return move_to_trash(KIND, id);
}

export function render_card_detail(card) {
  cancel_card_reveal_timers();
  const number = text_or_empty(card.number);
  const cvv = text_or_empty(card.cvv);
  const cardholder = text_or_empty(card.cardholder_name);
  const fields = {
    number: secret_field('number', number, number === '' ? NO_VALUE : mask_card_number(number), group_card_number(number),
      'card-number-display'),
    cardholder_name: secret_field('cardholder_name', cardholder, mask_cardholder(cardholder), cardholder, 'card-cardholder-display'),
    cvv: secret_field('cvv', cvv, cvv === '' ? NO_VALUE : MASKED_CVV, cvv, 'card-cvv-display'),
  };
  const star = star_button('card-favorite-btn', card.favorite === true);
  const view = icon_button({ id: 'view-card-btn', class: 'btn btn-primary' }, 'eye', 'View card');
  const hide_button = icon_button({ id: 'hide-card-btn', class: 'btn btn-primary hidden' }, 'eyeOff', 'Hide card');
  const edit = icon_button({ id: 'edit-card-btn', class: 'btn' }, 'edit', 'Edit');
  const remove = icon_button({ id: 'delete-card-btn', class: 'btn detail-delete-btn' }, 'trash', 'Delete');
  const notes = text_or_empty(card.notes);
  const root = el('div', { class: 'card-detail' },
    el('div', { id: 'detail-card-header', class: 'detail-item-header detail-card-header' },
      el('div', { class: 'icon icon-entry icon-card', 'data-icon': card.icon || 'credit' }),
      el('div', { class: 'detail-item-title' },
        cuttable_text('h2', {}, card.name || 'Untitled'),
        card.brand ? cuttable_text('div', { id: 'detail-card-meta', class: 'detail-card-meta' }, card.brand) : null),
      star),
    el('div', { class: 'detail-fields' },
      expiry_notice(card),
      field_row('Card number', fields.number.value_el, fields.number.eye, fields.number.copy),
      field_row('Cardholder', fields.cardholder_name.value_el, fields.cardholder_name.eye, fields.cardholder_name.copy),
      field_row('Expiry', el('div', { class: 'field-value' }, expiry_text(card))),
      field_row('CVV', fields.cvv.value_el, fields.cvv.eye, fields.cvv.copy),
      notes === '' ? null : field_row('Notes', el('div', { class: 'field-value field-value-notes' }, notes))),
    el('div', { class: 'panel-actions' }, view, hide_button, edit, remove));

  const reveal = card_reveal_controls({ root, fields, view, hide: hide_button });
  for (const [key, field] of Object.entries(fields)) field.copy?.addEventListener('click', () => reveal.copy(key));
  star.addEventListener('click', () => toggle_favorite(KIND, card.id, {
    copies: [card],
    redraw: () => { if (detail_shows(KIND, card.id)) render_card_detail(card); },
  }));
  edit.addEventListener('click', () => open_card_editor(card.id));
  remove.addEventListener('click', () => trash_card(card.id));

  draw_in_panel(KIND, card.id, card.id, root);
}
