// The card editor: adds a card, or edits one filled from get_card. Emptying a text field of a
// stored card clears that field; the core keeps an expiry month or year once set, so emptying
// one is refused with a line that says so rather than saved as if it had worked. A stored year
// outside the years the field offers is kept as it is unless the user changes it.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { is_busy } from '../shared/busy_button.js';
import { close_all_custom_selects, init_custom_selects, refresh_custom_select } from '../shared/custom_select.js';
import { close_dialog, forget_editor_contents, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { get_selected_icon, init_icon_picker } from '../shared/icon_picker.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { detail_ticket, still_wanted } from '../detail/answer_guard.js';
import { detail_shows, show_detail_error } from '../detail/detail_panel.js';
import { items_changed } from '../shared/item_events.js';
import { render_card_detail } from './card_detail.js';
import { redraw_favorites_list } from './detail_drawing.js';
import { is_field_shown, set_field_shown } from './field_mask.js';
import {
  changed_fields_pass, check_changed_fields_only, forget_filled_values, remember_filled_values,
} from './changed_field_checks.js';
import { reload_then_toast, run_save } from './item_saves.js';

// Counts the editor's openings: a late get_card answer fills only its own.
let editor_opening = 0;
// The card the editor was filled from: an emptied field clears only what it held.
let editor_loaded = null;

const DIALOG = 'card-modal';
const KIND = 'cards';
const DEFAULT_ICON = 'credit';
const TEXT_FIELDS = Object.freeze({
  name: 'card-name', cardholder_name: 'card-cardholder', number: 'card-number', cvv: 'card-cvv', brand: 'card-brand',
  notes: 'card-notes',
});
const CLEARABLE = Object.freeze(['cardholder_name', 'number', 'cvv', 'brand', 'notes']);
const MONTH = 'card-expiry-month';
const YEAR = 'card-expiry-year';

// The number and the security code of a stored card are behind the password to reveal here as in
// the detail: with one set they open masked, and each shows only once the gate has opened.
const GUARDED_FIELDS = Object.freeze({
  'card-number': { toggle: 'card-number-toggle', show_label: 'Show card number', hide_label: 'Hide card number' },
  'card-cvv': { toggle: 'card-cvv-toggle', show_label: 'Show security code', hide_label: 'Hide security code' },
});

const month_select = () => document.querySelector(`.custom-select[data-select="${MONTH}"]`);
const text_of = (value) => (value === undefined || value === null ? '' : String(value));

function set_month(value) {
  by_id(MONTH).value = value;
  refresh_custom_select(month_select());
}

function show_guarded_field(id, shown) {
  set_field_shown(by_id(id), by_id(GUARDED_FIELDS[id].toggle), shown, GUARDED_FIELDS[id]);
}

function mask_guarded_fields(masked) {
  for (const id of Object.keys(GUARDED_FIELDS)) show_guarded_field(id, !masked);
}

const guards_stored_card = () => state.has_view_password && by_id('card-id').value !== '';

// Hiding never asks; showing waits for the gate, and an answer meant for an earlier opening of
// the editor shows nothing.
function toggle_guarded_field(id) {
  if (is_field_shown(by_id(id))) {
    show_guarded_field(id, false);
    return;
  }
  const opening = editor_opening;
  require_reveal_password(() => {
    if (opening === editor_opening && is_dialog_open(DIALOG)) show_guarded_field(id, true);
  });
}

function empty_editor() {
  by_id('card-id').value = '';
  for (const id of Object.values(TEXT_FIELDS)) by_id(id).value = '';
  set_month('');
  by_id(YEAR).value = '';
  init_icon_picker('card-icon-picker', null, DEFAULT_ICON);
  editor_loaded = null;
  forget_filled_values(by_id('card-form'));
}

function fill_editor(card) {
  for (const [key, id] of Object.entries(TEXT_FIELDS)) by_id(id).value = text_of(card[key]);
  set_month(text_of(card.expiry_month));
  by_id(YEAR).value = text_of(card.expiry_year);
  init_icon_picker('card-icon-picker', card.icon || null, DEFAULT_ICON);
  editor_loaded = card;
  remember_filled_values(by_id('card-form'));
}

async function load_into_editor(id, opening) {
  const epoch = lock_epoch();
  const still_open = () => opening === editor_opening && epoch === lock_epoch() && is_dialog_open(DIALOG)
    && by_id('card-id').value === id;
  let card;
  try {
    card = await core.get_card(id);
  } catch (e) {
    if (still_open()) show_message(by_id('card-error'), `Could not load the card: ${core.failure_text(e)}`);
    return;
  }
  if (!still_open()) return;
  if (card) fill_editor(card);
  else show_message(by_id('card-error'), 'Could not load the card: Item not found');
}

export function open_card_editor(id = null) {
  editor_opening += 1;
  empty_editor();
  by_id('card-modal-title').textContent = id ? 'Edit card' : 'Add card';
  if (id) by_id('card-id').value = id;
  mask_guarded_fields(guards_stored_card());
  clear_message(by_id('card-error'));
  open_dialog(DIALOG);
  init_custom_selects(by_id(DIALOG));
  if (id) load_into_editor(id, editor_opening);
}

function close_card_editor() {
  close_all_custom_selects();
  close_dialog(DIALOG);
}

const whole_number = (text) => (text === '' ? null : Number.parseInt(text, 10));

// An emptied field is sent as "" (which clears it) only when the card held a value there;
// otherwise as null, which changes nothing.
function read_form() {
  const loaded = editor_loaded;
  const request = {};
  for (const [key, id] of Object.entries(TEXT_FIELDS)) {
    const value = by_id(id).value.trim();
    const held = loaded !== null && text_of(loaded[key]).trim() !== '';
    request[key] = value !== '' ? value : CLEARABLE.includes(key) && held ? '' : null;
  }
  request.expiry_month = whole_number(by_id(MONTH).value);
  request.expiry_year = whole_number(by_id(YEAR).value.trim());
  request.icon = get_selected_icon('card-icon-picker') ?? undefined;
  return request;
}

function removes_expiry(request) {
  const loaded = editor_loaded;
  if (loaded === null) return false;
  return (request.expiry_month === null && loaded.expiry_month != null)
    || (request.expiry_year === null && loaded.expiry_year != null);
}

async function refresh_card_detail(id) {
  if (!detail_shows(KIND, id)) return;
  const ticket = detail_ticket(KIND, id);
  try {
    const card = await core.get_card(id);
    if (card && still_wanted(ticket)) render_card_detail(card);
  } catch (e) {
    if (still_wanted(ticket)) {
      show_detail_error(`The card was saved, but could not be loaded again: ${core.failure_text(e)}`, () => refresh_card_detail(id));
    }
  }
}

async function save_card_form(event) {
  event?.preventDefault();
  if (is_busy('saving_card') || !changed_fields_pass(by_id('card-form'))) return;
  const id = by_id('card-id').value.trim() || null;
  const request = read_form();
  const error = by_id('card-error');
  clear_message(error);
  if (!request.name) {
    show_message(error, 'Name is required');
    return;
  }
  if (id && removes_expiry(request)) {
    show_message(error, 'The expiry month and year cannot be removed once saved; choose a month and a year.');
    return;
  }
  await run_save('saving_card', by_id('card-save-btn'), 'Saving…', async () => {
    try {
      if (id) await core.update_card({ id, ...request });
      else await core.add_card(request);
    } catch (e) {
      show_message(error, core.failure_text(e));
      return;
    }
    close_card_editor();
    await reload_then_toast(() => items_changed('cards'), id ? 'Card updated' : 'Card added', async () => {
      redraw_favorites_list();
      if (id) await refresh_card_detail(id);
    });
  });
}

export function wire_card_editor() {
  register_dialog(DIALOG, { on_backdrop: close_card_editor, focus: '#card-name' });
  by_id('card-cancel')?.addEventListener('click', close_card_editor);
  check_changed_fields_only(by_id('card-form'));
  by_id('card-form')?.addEventListener('submit', save_card_form);
  by_id('add-card-btn')?.addEventListener('click', () => open_card_editor());
  for (const id of Object.keys(GUARDED_FIELDS)) {
    by_id(GUARDED_FIELDS[id].toggle)?.addEventListener('click', () => toggle_guarded_field(id));
  }
  forget_editor_contents(DIALOG, empty_editor, close_card_editor);
  // An open editor of a stored card is there again after unlocking with its number and security
  // code masked again.
  forget_on_lock(() => {
    if (is_dialog_open(DIALOG) && guards_stored_card()) mask_guarded_fields(true);
  });
}
