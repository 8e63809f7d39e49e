// The dialog that adds an authenticator entry, from its secret or from an otpauth:// link.
// With a link the core takes the name, issuer and secret from it.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { is_busy } from '../shared/busy_button.js';
import { items_changed } from '../shared/item_events.js';
import { add_dialog } from './add_dialog.js';

const dialog = add_dialog({
  id: 'totp-modal', prefix: 'totp', title_key: 'totp.addTitle', busy_flag: 'adding_totp', reload: () => items_changed('totp'),
  done_text: '2FA code added',
});

const or_undefined = (text) => (text === '' ? undefined : text);

async function submit_add_totp(event) {
  event?.preventDefault();
  if (is_busy('adding_totp')) return;
  const name = by_id('totp-name').value.trim();
  // a secret is often copied in groups, or broken over lines
  const secret = by_id('totp-secret').value.trim().replace(/\s+/g, '');
  const url = by_id('totp-otpauth').value.trim();
  const issuer = by_id('totp-issuer').value.trim();
  dialog.clear_error();
  if (url === '' && secret === '') {
    dialog.refuse('Enter the secret key or paste the otpauth URL');
    return;
  }
  if (url === '' && name === '') {
    dialog.refuse('Name is required when adding by secret');
    return;
  }
  await dialog.send(() => core.add_totp_entry({
    name: name === '' ? '2FA' : name, secret: or_undefined(secret), otpauth_url: or_undefined(url), issuer: or_undefined(issuer),
  }));
}

export function wire_totp_dialog() {
  dialog.wire(submit_add_totp, 'add-totp-btn');
}
