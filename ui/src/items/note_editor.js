// The note editor: a new note, an existing note, or a text file imported as a new note. Its
// fields keep what was typed while it is hidden (Cancel, a click beside the box, locking);
// every opening sets all of them. Escape leaves it open.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { show_toast } from '../shared/toast.js';
import { is_busy, run_busy } from '../shared/busy_button.js';
import { close_all_custom_selects, init_custom_selects, refresh_custom_select } from '../shared/custom_select.js';
import { clear_fields, close_dialog, forget_editor_contents, open_dialog, register_dialog } from '../shared/dialogs.js';
import { detail_ticket, epoch_ticket, epoch_unchanged, still_wanted } from '../detail/answer_guard.js';
import { items_changed } from '../shared/item_events.js';
import { redraw_note_list, render_note_detail } from './note_detail.js';
import { format_note_counts, is_markdown_note, note_content } from './note_text.js';

const EDITOR = 'textfile-modal';

const format_select = () => document.querySelector(`#${EDITOR} .custom-select[data-select="textfile-format"]`);

function update_note_editor_count() {
  by_id('textfile-edit-count').textContent = format_note_counts(by_id('textfile-content').value);
}

// opening: { heading, id, title, content, format } — every field is set, absent ones emptied.
export function open_note_editor_with({ heading, id = '', title = '', content = '', format = 'plain' }) {
  by_id('textfile-modal-title').textContent = heading;
  by_id('textfile-id').value = id;
  by_id('textfile-title').value = title;
  const area = by_id('textfile-content');
  area.value = content;
  by_id('textfile-format').value = format === 'markdown' ? 'markdown' : 'plain';
  refresh_custom_select(format_select());
  update_note_editor_count();
  open_dialog(EDITOR);
  area.scrollTop = 0;
  area.scrollLeft = 0;
}

export function open_new_note_editor() {
  open_note_editor_with({ heading: translate('textfile.newNote') });
}

export function open_note_editor(note) {
  open_note_editor_with({
    heading: translate('textfile.editNote'),
    id: note.id,
    title: note.title ?? '',
    content: note_content(note),
    format: is_markdown_note(note) ? 'markdown' : 'plain',
  });
}

function close_note_editor() {
  close_dialog(EDITOR);
}

// After a successful save: the list, then the saved note drawn afresh. A failure here is
// told as what it is; the note itself is saved.
async function show_saved_note(id) {
  try {
    await items_changed('textFiles');
  } catch (e) {
    show_toast(`Note saved, but the notes list could not be reloaded: ${core.failure_text(e)}`, 'error');
  }
  const ticket = detail_ticket('textFiles', id);
  try {
    const note = await core.get_text_file(id);
    if (note && still_wanted(ticket)) render_note_detail(note);
  } catch (e) {
    show_toast(`Note saved, but it could not be loaded again: ${core.failure_text(e)}`, 'error');
  }
  redraw_note_list();
}

async function save(id, title, content, format) {
  const epoch = epoch_ticket();
  let saved_id = id;
  try {
    if (id) {
      await core.update_text_file({ id, title, content, format });
    } else {
      // a new note never carries a folder
      saved_id = await core.add_text_file({ title, content, format });
    }
  } catch (e) {
    // the editor stays open with everything typed
    show_toast(core.failure_text(e) || 'Failed to save note', 'error');
    return;
  }
  show_toast(id ? 'Note updated' : 'Note created', 'success');
  if (!id) state.selected_note_id = saved_id;
  close_note_editor();
  // after a lock the list and the detail wait for the next unlock
  if (epoch_unchanged(epoch)) await show_saved_note(saved_id);
}

async function save_note_form(event) {
  event?.preventDefault();
  if (is_busy('saving_note')) return;
  const id = by_id('textfile-id').value.trim();
  const title = by_id('textfile-title').value.trim();
  const content = by_id('textfile-content').value;
  if (title === '') {
    show_toast('Title is required', 'error');
    return;
  }
  const format = by_id('textfile-format').value === 'markdown' ? 'markdown' : 'plain';
  const button = by_id('textfile-save-btn');
  await run_busy('saving_note', button, 'Saving…', async () => {
    button.classList.add('btn-loading');
    try {
      await save(id, title, content, format);
    } finally {
      button.classList.remove('btn-loading');
    }
  });
}

export function wire_note_editor() {
  register_dialog(EDITOR, { focus: '#textfile-title', on_close: () => close_all_custom_selects() });
  init_custom_selects(by_id(EDITOR));
  by_id('textfile-form').addEventListener('submit', save_note_form);
  by_id('textfile-cancel').addEventListener('click', close_note_editor);
  by_id('textfile-content').addEventListener('input', update_note_editor_count);
  by_id('add-textfile-btn')?.addEventListener('click', open_new_note_editor);
  forget_editor_contents(EDITOR, () => {
    clear_fields(by_id(EDITOR));
    update_note_editor_count();
  }, close_note_editor);
}
