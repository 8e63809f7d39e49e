// The reveal prompt: asks for the password to reveal, in one of two modes. "reveal": the reveal
// gate opened it and an action waits for the password. "remove": the password-to-reveal dialog
// asks for it before the password is removed. The prompt opens through the dialog controller;
// its reset shows the texts of whatever mode was set before the opening.
import * as core from '../frame/command_client.js';
import { by_id, clear_message, show_message } from '../frame/dom.js';
import { run_busy } from '../shared/busy_button.js';
import { close_dialog, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import {
  reveal_password_verified, reveal_prompt_cancelled, reveal_prompt_mode, set_reveal_prompt_mode,
} from '../shared/reveal_gate.js';
import { set_fixed_text } from './fixed_text.js';

const PROMPT = 'reveal-prompt-modal';

// Fixed English once a mode is entered; they replace the translated texts of the markup.
const MODE_TEXTS = Object.freeze({
  reveal: { heading: 'Enter password to reveal', ok: 'Reveal', label: 'Password to reveal' },
  remove: { heading: 'Enter password to remove', ok: 'Remove', label: 'Current password' },
});

// What runs once the password verified in remove mode.
let removal = null;

function show_mode_texts(mode) {
  const texts = MODE_TEXTS[mode] ?? MODE_TEXTS.reveal;
  set_fixed_text(by_id('reveal-prompt-title'), texts.heading);
  set_fixed_text(by_id('reveal-prompt-ok-btn'), texts.ok);
  set_fixed_text(by_id('reveal-prompt-label'), texts.label);
}

function reset_reveal_prompt() {
  set_reveal_prompt_mode('reveal');
  show_mode_texts('reveal');
}

function hide_prompt() {
  close_dialog(PROMPT);
  by_id('reveal-prompt-password').value = '';
}

// Cancel, the backdrop and a lock: whatever waited is dropped.
function cancel_reveal_prompt() {
  hide_prompt();
  clear_message(by_id('reveal-prompt-error'));
  removal = null;
  reveal_prompt_cancelled();
  reset_reveal_prompt();
}

// Opens the prompt over the password-to-reveal dialog, which stays open; then runs on_verified
// once the password verified. A waiting reveal action is left as it is.
export function open_removal_prompt(on_verified) {
  removal = on_verified;
  set_reveal_prompt_mode('remove');
  open_dialog(PROMPT);
}

// Answers true when the password verified. The answer of a verification that a lock overtook
// counts for nothing: the lock already dropped what waited.
function verify_typed_password() {
  const error = by_id('reveal-prompt-error');
  return run_busy('verifying_view_password', by_id('reveal-prompt-ok-btn'), 'Checking…', async () => {
    clear_message(error);
    const epoch = lock_epoch();
    try {
      const verified = await core.verify_view_password(by_id('reveal-prompt-password').value);
      if (epoch !== lock_epoch()) return false;
      if (verified === true) return true;
      show_message(error, 'Incorrect password');
    } catch (e) {
      if (epoch === lock_epoch()) show_message(error, core.failure_text(e) || 'Verification failed');
    }
    return false;
  });
}

export async function confirm_reveal_prompt() {
  const mode = reveal_prompt_mode();
  // The mode's texts change only after the busy button has its own label back.
  if ((await verify_typed_password()) !== true) return;
  if (!is_dialog_open(PROMPT)) return;  // cancelled while the core was asked
  hide_prompt();
  if (mode === 'remove') {
    const then = removal;
    removal = null;
    reset_reveal_prompt();
    then?.();
  } else {
    reveal_password_verified();
  }
}

export function wire_reveal_prompt() {
  register_dialog(PROMPT, {
    on_backdrop: cancel_reveal_prompt,
    reset: (overlay) => {
      show_mode_texts(reveal_prompt_mode());
      by_id('reveal-prompt-password').value = '';
      clear_message(overlay.querySelector('#reveal-prompt-error'));
    },
    focus: '#reveal-prompt-password',
    keeps_settings: true,
  });
  by_id('reveal-prompt-ok-btn')?.addEventListener('click', () => { confirm_reveal_prompt(); });
  by_id('reveal-prompt-cancel-btn')?.addEventListener('click', cancel_reveal_prompt);
  by_id('reveal-prompt-password')?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    by_id('reveal-prompt-ok-btn').click();
  });
  forget_on_lock(cancel_reveal_prompt);
}
