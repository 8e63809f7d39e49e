// The setup screen: a new vault under a new master password.
import { enter_vault_screen } from '../frame/screens.js';
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { forget_typed_passwords } from './password_fields.js';
import { is_busy, run_busy } from '../shared/busy_button.js';
import { password_strength, update_strength_meter } from '../shared/password_strength.js';
import { load_vault_settings } from '../frame/vault_settings.js';

const show_error = (text) => show_message(by_id('setup-error'), text);

// The page's own rules come first, in this order; the core checks the length again.
function local_refusal(password, confirmation) {
  if (password.length < 8) return 'Password must be at least 8 characters';
  if (password !== confirmation) return 'Passwords do not match';
  if (password_strength(password).level < 2) return 'Choose a stronger password (add numbers and symbols)';
  return null;
}

async function submit_setup_form(event) {
  event?.preventDefault();
  if (is_busy('creating_vault')) return;
  const password = by_id('setup-password').value;
  const confirmation = by_id('setup-confirm').value;
  clear_message(by_id('setup-error'));
  const refusal = local_refusal(password, confirmation);
  if (refusal) {
    show_error(refusal);
    return;
  }
  await run_busy('creating_vault', by_id('setup-btn'), null, async () => {
    try {
      const answer = await core.create_vault(password);
      if (answer?.ok === true) {
        forget_typed_passwords();
        await load_vault_settings();
        enter_vault_screen();
      } else {
        show_error('Failed to create vault');
      }
    } catch (e) {
      show_error(core.failure_text_whole(e));
    }
  });
}

export function wire_setup_screen(root) {
  if (!root) return;
  by_id('setup-form')?.addEventListener('submit', submit_setup_form);
  const field = by_id('setup-password');
  field?.addEventListener('input', () => update_strength_meter(field.value));
  // An error about what was typed before no longer holds once the user types again.
  for (const id of ['setup-password', 'setup-confirm']) {
    by_id(id)?.addEventListener('input', () => clear_message(by_id('setup-error')));
  }
}
