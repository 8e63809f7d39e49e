// How the item views run a change: a save one at a time, its button disabled, relabelled and
// spinning while the core works; and, once a change went through, a list reload that fails is
// told as that, not as a failed change.
import * as core from '../frame/command_client.js';
import { show_toast } from '../shared/toast.js';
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

// Runs the reload after a change that went through; answers the reload's failure or null.
export async function reload_after_change(reload) {
  try {
    await reload();
    return null;
  } catch (e) {
    return e;
  }
}

export function show_reload_failure(done_text, failure) {
  show_toast(`${done_text}, but the list could not be reloaded: ${core.failure_text(failure)}`, 'error');
}

// After a save: the reload, then whatever else follows it (after), then the success toast, or
// what went wrong with the reload.
export async function reload_then_toast(reload, done_text, after = null) {
  const failure = await reload_after_change(reload);
  await after?.();
  if (failure === null) show_toast(done_text, 'success');
  else show_reload_failure(done_text, failure);
}
