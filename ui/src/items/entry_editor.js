// The login editor (entry-modal): a new login, from a template or blank, or an existing one.
// Saving adds or updates the entry and reloads the logins; the editor never selects anything.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { show_toast } from '../shared/toast.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { init_custom_selects } from '../shared/custom_select.js';
import { close_dialog, forget_editor_contents, open_dialog, register_dialog } from '../shared/dialogs.js';
import { get_selected_icon, init_icon_picker } from '../shared/icon_picker.js';
import { forget_entry_details } from '../detail/detail_caches.js';
import { items_changed } from '../shared/item_events.js';
import { reset_password_toggle, update_password_count, wire_entry_password_field } from './entry_password_field.js';
import { reset_generator_choices, wire_generator } from './generator.js';
import { find_template, GENERIC_TEMPLATE } from './templates.js';
import { count_entry_editor_opening, entry_editor_opening } from './entry_editor_openings.js';
import {
  changed_fields_pass, check_changed_fields_only, forget_filled_values, remember_filled_values,
} from './changed_field_checks.js';

const FIELDS = ['title', 'username', 'password', 'url', 'notes'];
const OPTIONAL_FIELDS = ['username', 'password', 'url', 'notes'];

const input_of = (name) => by_id(`entry-${name}`);

function apply_entry_template(template_id) {
  const template = find_template(template_id);
  for (const name of FIELDS) {
    const field = template.fields[name];
    const label = by_id(`entry-label-${name}`);
    if (label) label.textContent = field.label;
    if (field.placeholder) input_of(name)?.setAttribute('placeholder', field.placeholder);
    by_id(`entry-field-${name}`)?.classList.toggle('entry-field-hidden', field.visible === false);
  }
}

// Every opening and closing is counted, so an answer meant for an earlier opening is dropped.
function begin_opening(heading_key) {
  count_entry_editor_opening();
  by_id('modal-title').textContent = translate(heading_key);
}

function show_editor() {
  reset_password_toggle();
  update_password_count();
  open_dialog('entry-modal');
}

// template: a template record, a template id, or none (the blank template).
export function open_entry_editor(template = null) {
  const chosen = typeof template === 'string' ? find_template(template) : (template ?? GENERIC_TEMPLATE);
  begin_opening('entry.addEntry');
  by_id('entry-form').reset();
  forget_filled_values(by_id('entry-form'));
  by_id('entry-id').value = '';
  reset_generator_choices();
  apply_entry_template(chosen.id);
  init_icon_picker('entry-icon-picker', chosen.icon, 'key');
  input_of('title').value = chosen.title ?? '';
  input_of('url').value = chosen.url ?? '';
  input_of('notes').value = chosen.notes ?? '';
  show_editor();
}

// entry: the full record as get_entry answers it. A record drawn from the list carries only a
// placeholder password, and saving it would overwrite the real one, so it never opens here.
export function open_entry_editor_for_edit(entry) {
  if (!entry || entry.partial) return;
  begin_opening('entry.editEntry');
  by_id('entry-id').value = entry.id;
  apply_entry_template(GENERIC_TEMPLATE.id);
  for (const name of FIELDS) input_of(name).value = entry[name] ?? '';
  remember_filled_values(by_id('entry-form'));
  init_icon_picker('entry-icon-picker', entry.icon || null, 'key');
  show_editor();
}

function close_entry_editor() {
  close_dialog('entry-modal');
}

function empty_entry_editor() {
  by_id('entry-form').reset();
  by_id('entry-id').value = '';
  update_password_count();
}

// The typed texts, untrimmed: the core trims the title itself, and a blank in a note is kept.
function typed(name) {
  return input_of(name).value;
}

// A new login leaves empty fields out; an edit sends every field as typed, so emptying one clears it.
function entry_request(id) {
  const request = id ? { id } : {};
  request.title = typed('title');
  for (const name of OPTIONAL_FIELDS) {
    const value = typed(name);
    if (id || value !== '') request[name] = value;
  }
  const icon = get_selected_icon('entry-icon-picker');
  if (icon !== null) request.icon = icon;
  if (!id && state.folder_filter) request.folder_id = state.folder_filter;
  return request;
}

async function save() {
  const id = by_id('entry-id').value;
  const opening = entry_editor_opening();
  const request = entry_request(id);
  try {
    if (id) {
      await core.update_entry(request);
      forget_entry_details(id);
    } else {
      await core.add_entry(request);
    }
  } catch (error) {
    show_toast(core.failure_text(error), 'error');
    return;
  }
  // closed meanwhile (and maybe opened for another login): leave that one alone
  if (opening === entry_editor_opening()) close_entry_editor();
  items_changed('entries');
}

function save_entry_form(event) {
  event.preventDefault();
  if (!changed_fields_pass(by_id('entry-form'))) return undefined;
  const submit = by_id('entry-form').querySelector('button[type="submit"]');
  return run_busy('saving_entry', submit, 'Saving…', save);
}

export function wire_entry_editor() {
  register_dialog('entry-modal', {
    backdrop_closes: false,
    on_escape: close_entry_editor,
    on_close: () => {
      count_entry_editor_opening();
      input_of('password').value = '';
      forget_filled_values(by_id('entry-form'));
    },
  });
  check_changed_fields_only(by_id('entry-form'));
  by_id('entry-form')?.addEventListener('submit', save_entry_form);
  by_id('modal-cancel')?.addEventListener('click', close_entry_editor);
  by_id('add-entry-btn')?.addEventListener('click', () => open_entry_editor());
  init_custom_selects(by_id('entry-modal'));
  wire_entry_password_field();
  wire_generator();
  forget_editor_contents('entry-modal', empty_entry_editor, close_entry_editor);
}
