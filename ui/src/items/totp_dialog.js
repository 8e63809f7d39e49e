// The dialog that adds an authenticator entry, from its secret or from an otpauth:// link.
// With a link the core takes the name, issuer and secret from it.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { clear_fields, close_dialog, open_dialog, register_dialog } from '../shared/dialogs.js';
import { reload_totp_entries } from '../vault/reloads.js';
import { reload_then_toast, run_save } from './item_saves.js';

const DIALOG = 'totp-modal';

export function open_add_totp_dialog() {
  open_dialog(DIALOG);
}

export function close_add_totp_dialog() {
  close_dialog(DIALOG);
}

const or_undefined = (text) => (text === '' ? undefined : text);

export async function submit_add_totp(event) {
  event?.preventDefault();
  if (state.adding_totp) return;
  const name = by_id('totp-name').value.trim();
  // a secret is often copied in groups, or broken over lines
  const secret = by_id('totp-secret').value.trim().replace(/\s+/g, '');
  const url = by_id('totp-otpauth').value.trim();
  const issuer = by_id('totp-issuer').value.trim();
  const error = by_id('totp-error');
  clear_message(error);
  if (url === '' && secret === '') {
    show_message(error, 'Enter the secret key or paste the otpauth URL');
    return;
  }
  if (url === '' && name === '') {
    show_message(error, 'Name is required when adding by secret');
    return;
  }
  await run_save('adding_totp', by_id('totp-save-btn'), 'Adding…', async () => {
    try {
      await core.add_totp_entry({
        name: name === '' ? '2FA' : name, secret: or_undefined(secret), otpauth_url: or_undefined(url), issuer: or_undefined(issuer),
      });
    } catch (e) {
      show_message(error, core.failure_text(e));
      return;
    }
    close_add_totp_dialog();
    await reload_then_toast(reload_totp_entries, '2FA code added');
  });
}

export function wire_totp_dialog() {
  register_dialog(DIALOG, {
    on_escape: close_add_totp_dialog,
    focus: '#totp-name',
    reset: (overlay) => {
      by_id('totp-modal-title').textContent = translate('totp.addTitle');
      clear_fields(overlay);
    },
  });
  by_id('totp-cancel')?.addEventListener('click', close_add_totp_dialog);
  by_id('totp-form')?.addEventListener('submit', submit_add_totp);
  by_id('add-totp-btn')?.addEventListener('click', open_add_totp_dialog);
}
