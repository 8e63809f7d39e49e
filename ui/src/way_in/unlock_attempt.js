// One unlock at a time, shared by the unlock screen and the lock overlay's form: the button
// shows that it runs, the answer opens the vault or shows why not, and the button comes back.
import * as core from '../frame/command_client.js';
import { translate } from '../frame/i18n.js';
import { is_busy, run_busy } from '../shared/busy_button.js';

export function attempt_unlock({ password, button, show_error, on_open }) {
  return run_busy('unlocking', button, translate('toast.unlocking'), async () => {
    try {
      const answer = await core.unlock(password);
      if (answer?.ok === true) await on_open();
      else show_error(translate('toast.invalidPassword'));
    } catch (e) {
      show_error(core.failure_text(e));
    }
  });
}

// An unlock has been asked for and has not answered yet: its answer opens the vault or says why not.
export function unlock_under_way() {
  return is_busy('unlocking');
}
