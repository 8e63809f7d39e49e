// How the item views run a change: a save one at a time, its button disabled, relabelled and
// spinning while the core works, then the list reload and the toast that tells how it went.
import { show_toast } from '../shared/toast.js';
import { run_busy } from '../shared/busy_button.js';
import { reload_after_change, show_reload_failure } from '../shared/reload_failure.js';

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
  const failure = await reload_after_change(reload);
  await after?.();
  if (failure === null) show_toast(done_text, 'success');
  else show_reload_failure(done_text, failure);
}
