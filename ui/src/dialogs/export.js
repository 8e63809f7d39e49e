// Export to the clipboard: the vault, or one kind of item, as JSON text, cleared from the
// clipboard again after the vault's clipboard time like any copy.
import { close_dialog, open_dialog } from '../shared/dialogs.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { show_toast } from '../shared/toast.js';
import { REDACTED_NOTE, run_export, wire_export_dialog } from './export_dialog.js';
import { export_scope } from './export_formats.js';

const DIALOG = {
  id: 'export-modal',
  master: 'export-master-password',
  reveal_row: 'export-reveal-row',
  reveal: 'export-reveal-password',
  scope: 'export-scope',
  redact: 'export-redact-passwords',
  error: 'export-error',
  cancel: 'export-cancel',
  run: 'export-do',
  busy: 'exporting_to_clipboard',
  pickers: ['export-scope'],
};

export function open_export_dialog() {
  open_dialog(DIALOG.id);
}

function export_to_clipboard() {
  return run_export(DIALOG, async (exported, { redact, scope }) => {
    const copied = await copy_to_clipboard(exported.text, false);
    close_dialog(DIALOG.id);
    if (!copied) {
      show_toast('Export failed', 'error');
      return;
    }
    show_toast(`Exported to clipboard${export_scope(scope).toast_suffix}${redact ? REDACTED_NOTE : ''}`, 'success');
  });
}

export function wire_export_to_clipboard_dialog() {
  wire_export_dialog(DIALOG, { focus: `#${DIALOG.master}`, run: export_to_clipboard });
}
