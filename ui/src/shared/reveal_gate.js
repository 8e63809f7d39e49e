// The gate in front of every reveal or copy of a guarded secret: with a password to reveal
// set, the action waits for the reveal prompt unless a remembered verification still holds.
import { REVEAL_REMEMBER_MS, state } from '../frame/state.js';
import { open_dialog } from './dialogs.js';

function remembered_verification_holds() {
  return state.remember_view_password
    && state.last_reveal_verification !== null
    && Date.now() - state.last_reveal_verification < REVEAL_REMEMBER_MS;
}

export function require_reveal_password(action) {
  if (!state.has_view_password || remembered_verification_holds()) {
    action();
    return;
  }
  state.pending_reveal_action = action;
  state.reveal_prompt_mode = 'reveal';
  // The prompt's own reset (its texts for this mode, an empty field) runs on the opening.
  open_dialog('reveal-prompt-modal');
}

// Called by the prompt once the password to reveal verified: the waiting action runs once.
export function reveal_password_verified() {
  if (state.remember_view_password) state.last_reveal_verification = Date.now();
  const action = state.pending_reveal_action;
  state.pending_reveal_action = null;
  action?.();
}

// Called by the prompt's cancel and backdrop: the waiting action is dropped.
export function reveal_prompt_cancelled() {
  state.pending_reveal_action = null;
}
