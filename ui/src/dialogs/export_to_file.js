// Export to a file: JSON, CSV or plain text, at a path the user picks in the program's save
// dialog; the core writes it.
import * as core from '../frame/command_client.js';
import { choose_file_to_save } from '../frame/file_dialogs.js';
import { show_toast } from '../shared/toast.js';
import { close_dialog, open_dialog } from '../shared/dialogs.js';
import { epoch_unchanged } from '../detail/answer_guard.js';
import { REDACTED_NOTE, run_export, wire_export_dialog } from './export_dialog.js';
import { export_file_name, export_format, export_scope } from './export_formats.js';

const DIALOG = {
  id: 'export-to-file-modal',
  master: 'export-to-file-master-password',
  reveal_row: 'export-to-file-reveal-row',
  reveal: 'export-to-file-reveal-password',
  scope: 'export-to-file-scope',
  format: 'export-to-file-format',
  redact: 'export-to-file-redact',
  error: 'export-to-file-error',
  cancel: 'export-to-file-cancel',
  run: 'export-to-file-do',
  busy: 'exporting_to_file',
  pickers: ['export-to-file-scope', 'export-to-file-format'],
};

const ALL_FILES = Object.freeze({ name: 'All files', extensions: ['*'] });

export function open_export_to_file_dialog() {
  open_dialog(DIALOG.id);
}

export function export_to_file() {
  return run_export(DIALOG, async (exported, { redact, scope, format: value, epoch }) => {
    const format = export_format(value);
    const contents = format.build(exported, scope);
    const path = await choose_file_to_save({ defaultPath: export_file_name(format), filters: [format.filter, ALL_FILES] });
    // cancelled: the dialog stays open
    if (!path || !epoch_unchanged(epoch)) return;
    await core.write_export_file(path, contents);
    close_dialog(DIALOG.id);
    const redacted = redact && value === 'json' ? REDACTED_NOTE : '';
    show_toast(`Exported to file${export_scope(scope).toast_suffix}${format.toast_insert}${redacted}`, 'success');
  });
}

export function wire_export_to_file_dialog() {
  wire_export_dialog(DIALOG, { focus: `#${DIALOG.master}`, run: export_to_file });
}
