// The import dialog: JSON with an "entries" array, pasted or read from a file, handed to the
// core unchanged (less the blanks around it); the core appends the login entries it finds and
// answers how many, so the elements it could not read are the rest of the list.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { choose_file_to_open } from '../frame/file_dialogs.js';
import { translate_with } from '../frame/i18n.js';
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { items_changed } from '../shared/item_events.js';

const IMPORT = 'import-modal';

const OPEN_OPTIONS = Object.freeze({
  title: 'Choose import file',
  multiple: false,
  filters: [{ name: 'JSON', extensions: ['json'] }, { name: 'All files', extensions: ['*'] }],
});

const text_area = () => by_id('import-json');
const error_line = () => by_id('import-error');

// What was pasted or loaded is often a whole export with every password in clear: it stays in
// the box only until it is imported, the dialog closes or the vault locks. A text the core
// refused stays, to be put right and imported again.
function empty_text_area() {
  const field = text_area();
  if (field) field.value = '';
}

// How many elements the text's "entries" list holds (the core has read the same text already).
function element_count(data) {
  try {
    const document = JSON.parse(data);
    const entries = document !== null && typeof document === 'object' && Object.hasOwn(document, 'entries') ? document.entries : null;
    return Array.isArray(entries) ? entries.length : 0;
  } catch {
    return 0;
  }
}

// A full import is a success; one that read only some elements, or none of a non-empty list,
// says how many were skipped, as a warning; an empty list imports nothing and is no success.
function show_import_outcome(count, data) {
  const skipped = Math.max(0, element_count(data) - count);
  if (skipped > 0) {
    show_toast(translate_with('import.skipped', { imported: count, skipped }), 'warning');
  } else {
    show_toast(`Imported ${count} entries`, count > 0 ? 'success' : 'info');
  }
}

export function open_import_dialog() {
  open_dialog(IMPORT);
}

// The chosen file's text replaces what the text area held; the page does not look at it.
function load_import_file() {
  return run_busy('reading_import_file', by_id('import-from-file-btn'), null, async () => {
    clear_message(error_line());
    const epoch = epoch_ticket();
    try {
      const path = await choose_file_to_open(OPEN_OPTIONS);
      if (!path) return;
      const text = await core.read_import_file(path);
      if (epoch_unchanged(epoch) && is_dialog_open(IMPORT)) text_area().value = typeof text === 'string' ? text : '';
    } catch (e) {
      show_message(error_line(), core.failure_text(e) || 'Could not read file');
    }
  });
}

// One import at a time: a second press while one runs must not append the entries twice.
export function submit_import() {
  return run_busy('importing_entries', by_id('import-do'), null, async () => {
    clear_message(error_line());
    const data = text_area().value.trim();
    if (data === '') {
      show_message(error_line(), 'Paste JSON first');
      return;
    }
    const epoch = epoch_ticket();
    let count;
    try {
      count = await core.import_vault(data);
    } catch (e) {
      show_message(error_line(), core.failure_text(e));
      return;
    }
    close_dialog(IMPORT);
    // after a lock the unlock reloads every list anyway
    if (epoch_unchanged(epoch)) items_changed('entries');
    show_import_outcome(count, data);
  });
}

export function wire_import_dialog() {
  register_dialog(IMPORT, {
    backdrop_closes: false,
    on_escape: () => close_dialog(IMPORT),
    reset: () => {
      empty_text_area();
      clear_message(error_line());
    },
    on_close: empty_text_area,
  });
  by_id('import-from-file-btn')?.addEventListener('click', () => { load_import_file(); });
  by_id('import-do')?.addEventListener('click', () => { submit_import(); });
  by_id('import-cancel')?.addEventListener('click', () => close_dialog(IMPORT));
}

forget_on_lock(empty_text_area);
