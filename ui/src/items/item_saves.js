// How the add dialogs and the card editor run a save: one at a time, the button disabled,
// relabelled and spinning while the core works; and, once the save went through, a list
// reload that fails is told as that, not as a failed save.
import * as core from '../frame/command_client.js';
import { show_toast } from '../frame/toast.js';
import { run_busy } from '../shared/busy_button.js';

export function run_save(flag, button, busy_text, task) {
  return run_busy(flag, button, busy_text, async () => {
    button?.classList.add('btn-loading');
    try {
      return await task();
    } finally {
      button?.classList.remove('btn-loading');
    }
  });
}

// After a save: the reload, then whatever else follows it (after), then the success toast, or
// what went wrong with the reload.
export async function reload_then_toast(reload, done_text, after = null) {
  let failure = null;
  try {
    await reload();
  } catch (e) {
    failure = e;
  }
  await after?.();
  if (failure === null) show_toast(done_text, 'success');
  else show_toast(`${done_text}, but the list could not be reloaded: ${core.failure_text(failure)}`, 'error');
}
