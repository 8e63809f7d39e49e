// The gate in front of every reveal or copy of a guarded secret: with a password to reveal
// set, the action waits for the reveal prompt unless a remembered verification still holds.
import { state } from '../frame/state.js';
import { open_dialog } from './dialogs.js';
import { forget_on_lock } from './forget.js';

// How long a verified password to reveal is remembered, when the user asked for that.
const REVEAL_REMEMBER_MS = 1_800_000;

// When the password to reveal last verified (ms), kept only when the user asked for that.
let last_verification = null;

// The action waiting for the password to reveal, or null.
let pending_action = null;

// When the last remembered verification was made, or null; whether an action waits.
export const remembered_verification_at = () => last_verification;
export const reveal_action_waiting = () => pending_action !== null;

// What the reveal prompt asks for: 'reveal' (an action waits here) or 'remove' (the
// password-to-reveal dialog asks before the password is removed).
let prompt_mode = 'reveal';

export const reveal_prompt_mode = () => prompt_mode;

export function set_reveal_prompt_mode(mode) {
  prompt_mode = mode;
}

// A remembered verification of the password to reveal never outlives the unlocked vault, nor
// does an action that waited for it.
forget_on_lock(() => {
  last_verification = null;
  pending_action = null;
});

function remembered_verification_holds() {
  return state.remember_view_password
    && last_verification !== null
    && Date.now() - last_verification < REVEAL_REMEMBER_MS;
}

export function require_reveal_password(action) {
  if (!state.has_view_password || remembered_verification_holds()) {
    action();
    return;
  }
  pending_action = action;
  prompt_mode = 'reveal';
  // The prompt's own reset (its texts for this mode, an empty field) runs on the opening.
  open_dialog('reveal-prompt-modal');
}

// Called by the prompt once the password to reveal verified: the waiting action runs once.
export function reveal_password_verified() {
  if (state.remember_view_password) last_verification = Date.now();
  const action = pending_action;
  pending_action = null;
  action?.();
}

// Called by the prompt's cancel and backdrop: the waiting action is dropped.
export function reveal_prompt_cancelled() {
  pending_action = null;
}
