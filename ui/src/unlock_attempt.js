// One unlock at a time, shared by the unlock screen and the lock overlay's form: the button
// shows that it runs, the answer opens the vault or shows why not, and the button comes back.
import * as core from './command_client.js';
import { translate } from './i18n.js';
import { state } from './state.js';

export async function attempt_unlock({ password, button, label_after, show_error, on_open }) {
  if (state.unlocking) return;
  state.unlocking = true;
  button.disabled = true;
  button.textContent = translate('toast.unlocking');
  try {
    const answer = await core.unlock(password);
    if (answer?.ok === true) await on_open();
    else show_error(translate('toast.invalidPassword'));
  } catch (e) {
    show_error(core.failure_text(e));
  } finally {
    state.unlocking = false;
    button.disabled = false;
    button.textContent = label_after;
  }
}
