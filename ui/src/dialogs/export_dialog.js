// What the two export dialogs share: opening fresh, the password checks, the run that exports
// the chosen scope, and forgetting what was typed. Both check the master password, and the
// password to reveal when one is set, with the core before anything is exported. A check or a
// save dialog that says no leaves the passwords as typed, to be put right and tried again; they
// are emptied when the dialog closes (an export that went through closes it) and on a lock.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, hide, show, show_message } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock } from '../shared/forget.js';
import { epoch_ticket, epoch_unchanged } from '../detail/answer_guard.js';
import { apply_export_scope } from './export_formats.js';
import { close_export_picker, set_export_picker, wire_export_dropdown } from './export_picker.js';

export const REDACTED_NOTE = ' — passwords redacted';

function empty_passwords(dialog) {
  for (const id of [dialog.master, dialog.reveal]) {
    const field = by_id(id);
    if (field) field.value = '';
  }
}

// The error box is the last thing in the dialog's body, which may be scrolled away from it.
function show_error(dialog, text) {
  const box = by_id(dialog.error);
  show_message(box, text);
  box?.scrollIntoView({ block: 'nearest' });
}

// Every opening starts over: no passwords, the full vault as JSON, passwords redacted.
function reset(dialog) {
  empty_passwords(dialog);
  if (state.has_view_password) show(by_id(dialog.reveal_row));
  else hide(by_id(dialog.reveal_row));
  set_export_picker(dialog.scope, 'full');
  if (dialog.format) set_export_picker(dialog.format, 'json');
  by_id(dialog.redact).checked = true;
  clear_message(by_id(dialog.error));
}

// The checks both runs make first, in this order; answers whether the run may go on. The
// passwords go to the core exactly as typed; only the blank tests trim.
async function verify_export_passwords(dialog) {
  clear_message(by_id(dialog.error));
  const master = by_id(dialog.master).value;
  if (master.trim() === '') {
    show_error(dialog, 'Enter your master password');
    return false;
  }
  if (state.has_view_password) {
    const reveal = by_id(dialog.reveal).value;
    if (reveal.trim() === '') {
      show_error(dialog, 'Enter your password to reveal');
      return false;
    }
    let reveal_ok;
    try {
      reveal_ok = await core.verify_view_password(reveal);
    } catch {
      show_error(dialog, 'Failed to verify password to reveal');
      return false;
    }
    if (reveal_ok !== true) {
      show_error(dialog, 'Incorrect password to reveal');
      return false;
    }
  }
  if ((await core.verify_master_password(master)) !== true) {
    show_error(dialog, 'Incorrect master password');
    return false;
  }
  return true;
}

// One run of either dialog, at most one at a time: the checks, the export in the chosen scope,
// then the dialog's own finish, which closes the dialog once the export went out. A lock while
// it waits ends it quietly: nothing of the vault goes out after a lock.
export function run_export(dialog, finish) {
  return run_busy(dialog.busy, by_id(dialog.run), null, async () => {
    const epoch = epoch_ticket();
    try {
      if (!(await verify_export_passwords(dialog)) || !epoch_unchanged(epoch)) return;
      const choice = {
        redact: by_id(dialog.redact).checked,
        scope: by_id(dialog.scope).value,
        format: dialog.format ? by_id(dialog.format).value : 'json',
        epoch,
      };
      const text = await core.export_vault({ redact_passwords: choice.redact });
      if (!epoch_unchanged(epoch)) return;
      await finish(apply_export_scope(text, choice.scope), choice);
    } catch (e) {
      show_error(dialog, core.failure_text(e) || 'Export failed');
    }
  });
}

// Cancel and the backdrop close it; Escape does not. Enter in a password field runs it, as the
// dialog's one action. A lock leaves it open beneath the lock overlay, but not what was typed in
// it.
export function wire_export_dialog(dialog, { focus, run }) {
  register_dialog(dialog.id, {
    reset: () => reset(dialog),
    focus,
    on_close: () => {
      empty_passwords(dialog);
      for (const prefix of dialog.pickers) close_export_picker(prefix);
    },
  });
  for (const prefix of dialog.pickers) wire_export_dropdown(prefix);
  by_id(dialog.cancel)?.addEventListener('click', () => close_dialog(dialog.id));
  by_id(dialog.run)?.addEventListener('click', () => { run(); });
  for (const id of [dialog.master, dialog.reveal]) {
    by_id(id)?.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      run();
    });
  }
  forget_on_lock(() => empty_passwords(dialog));
}
