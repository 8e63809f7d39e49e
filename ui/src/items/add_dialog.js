// The two dialogs that add an item without editing it later, a 2FA entry and a backup-code
// list, work alike: every opening empties them and takes the title from the dictionary; Cancel,
// the backdrop and Escape close them with their text kept; a save runs once at a time, keeps
// the dialog open with the core's refusal in its error line, and otherwise closes it, reloads
// the kind's list and says it is done. Their elements share a prefix: PREFIX-name,
// PREFIX-error, PREFIX-save-btn, PREFIX-cancel, PREFIX-form, and the dialog's ID-title.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { clear_fields, close_dialog, forget_editor_contents, open_dialog, register_dialog } from '../shared/dialogs.js';
import { reload_then_toast, run_save } from './item_saves.js';

export function add_dialog({ id, prefix, title_key, busy_flag, reload, done_text }) {
  const close = () => close_dialog(id);
  const error_line = () => by_id(`${prefix}-error`);
  // The error line stands under the last field: in a small window the dialog scrolls and the
  // line would appear out of sight, as if the dialog did nothing. It is brought into view.
  const show_error = (text) => {
    show_message(error_line(), text);
    error_line()?.scrollIntoView({ block: 'nearest' });
  };
  return {
    open: () => open_dialog(id),
    close,
    // A refusal of the page's own: shown, nothing sent.
    refuse: show_error,
    clear_error: () => clear_message(error_line()),
    send: (send_add) => run_save(busy_flag, by_id(`${prefix}-save-btn`), 'Adding…', async () => {
      try {
        await send_add();
      } catch (e) {
        show_error(core.failure_text(e));
        return;
      }
      close();
      await reload_then_toast(reload, done_text);
    }),
    wire: (submit, add_button_id) => {
      register_dialog(id, {
        on_escape: close,
        focus: `#${prefix}-name`,
        reset: (overlay) => {
          by_id(`${id}-title`).textContent = translate(title_key);
          clear_fields(overlay);
        },
      });
      by_id(`${prefix}-cancel`)?.addEventListener('click', close);
      by_id(`${prefix}-form`)?.addEventListener('submit', submit);
      by_id(add_button_id)?.addEventListener('click', () => open_dialog(id));
      forget_editor_contents(id, () => clear_fields(by_id(id)), close);
    },
  };
}
