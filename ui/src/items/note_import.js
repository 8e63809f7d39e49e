// A text file read into the note editor as a new note. Nothing is stored until the user saves.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { choose_file_to_open } from '../frame/file_dialogs.js';
import { translate } from '../frame/i18n.js';
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { open_note_editor_with } from './note_editor.js';

const OPEN_OPTIONS = Object.freeze({
  title: 'Choose a text file to import',
  multiple: false,
  filters: [
    { name: 'Text files', extensions: ['txt', 'md', 'log', 'json', 'xml', 'csv', 'yml', 'yaml'] },
    { name: 'All files', extensions: ['*'] },
  ],
});

// The file's name less its last extension (a final "." and one or more characters that are
// no "."); the whole name when that leaves nothing; "Imported note" for no name at all.
export function note_title_from_path(path) {
  const name = String(path ?? '').split(/[/\\]/).pop();
  const stem = name.replace(/\.[^.]+$/, '');
  if (stem !== '') return stem;
  return name !== '' ? name : 'Imported note';
}

function read_failed(e) {
  show_toast(core.failure_text_whole(e) || 'Failed to read file', 'error');
}

function import_file_as_note() {
  return run_busy('importing_note', by_id('import-textfile-btn'), null, async () => {
    const epoch = epoch_ticket();
    let path;
    try {
      path = await choose_file_to_open(OPEN_OPTIONS);
    } catch (e) {
      read_failed(e);
      return;
    }
    if (!path) return;
    let text;
    try {
      text = await core.read_import_file(path);
    } catch (e) {
      read_failed(e);
      return;
    }
    // a lock while the file was chosen or read: the editor does not open beneath it
    if (!epoch_unchanged(epoch)) return;
    open_note_editor_with({
      heading: translate('textfile.importAsNote'),
      title: note_title_from_path(path),
      content: typeof text === 'string' ? text : '',
      format: 'plain',
    });
  });
}

export function wire_note_import() {
  by_id('import-textfile-btn')?.addEventListener('click', () => import_file_as_note());
}
