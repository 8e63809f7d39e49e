// Once a change went through, a list reload that fails is told as that, not as a failed change.
// A list that cannot be fetched is told by its reload (see item_events.js); what reaches here is a
// fault the reload did not expect.
import * as core from '../frame/command_client.js';
import { show_toast } from './toast.js';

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
