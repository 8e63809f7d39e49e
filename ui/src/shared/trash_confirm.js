// The one confirmation in front of every move to the trash (and attachment and section
// deletes). It answers true for "Move to trash"; Cancel and the backdrop answer false; Escape
// leaves it open. A second confirmation opened while one waits answers the first with false.
import { by_id } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { inject_icons } from '../frame/icons.js';
import { close_dialog, forget_editor_contents, open_dialog, register_dialog } from './dialogs.js';

let pending = null;

function answer(value) {
  const resolve = pending;
  pending = null;
  close_dialog('delete-confirm-modal');
  resolve?.(value);
}

export function wire_trash_confirm() {
  register_dialog('delete-confirm-modal', { on_backdrop: () => answer(false) });
  by_id('delete-confirm-cancel')?.addEventListener('click', () => answer(false));
  by_id('delete-confirm-ok')?.addEventListener('click', () => answer(true));
  // The question names what it would delete (a folder, an attachment): once it is answered a lock
  // puts the first start's question back, and an erase answers it with false first.
  forget_editor_contents('delete-confirm-modal', show_first_question, () => answer(false));
}

function show_first_question() {
  const line = by_id('delete-confirm-message');
  if (line) line.textContent = translate(line.dataset.i18n);
}

export function confirm_move_to_trash(message = 'This item will be moved to trash.') {
  if (pending) answer(false);
  const line = by_id('delete-confirm-message');
  if (line) line.textContent = message;
  return new Promise((resolve) => {
    pending = resolve;
    open_dialog('delete-confirm-modal');
    inject_icons(by_id('delete-confirm-modal'));
  });
}
