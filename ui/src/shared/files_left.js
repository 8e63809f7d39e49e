// After an erase or a reset the vault is gone even when some of its files could not be removed
// from the data folder; the core then names them in its answer (null when everything went), and
// the person is told, so the files can be removed by hand.
import { translate_with } from '../frame/i18n.js';
import { show_toast } from './toast.js';

export function show_files_left(answer) {
  const left = answer?.files_not_removed;
  if (!Array.isArray(left) || left.length === 0) return;
  show_toast(translate_with('erase.filesLeft', { count: left.length }), 'warning');
}
