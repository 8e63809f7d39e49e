// Copies go through the host and are wiped again after the vault's clipboard-clear time.
// One timer serves the whole page, so the clear is timed from the last successful copy.
import { clear_clipboard, write_clipboard_text } from '../frame/host_bridge.js';
import { show_toast } from './toast.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';
import { lock_epoch } from './forget.js';

let clear_timer = null;

// Whether a copied text is still waiting for its clear.
export const clipboard_clear_pending = () => clear_timer !== null;

async function clear_now() {
  try {
    await clear_clipboard();
  } catch {
    // nothing more can be done; the next copy arms a new clear
  }
}

// with_toast: true tells of the copy and of a failure, 'failure' of a failure only, false of neither.
export async function copy_to_clipboard(text, with_toast = true) {
  const epoch = lock_epoch();
  try {
    await write_clipboard_text(text);
  } catch {
    if (with_toast !== false) show_toast(translate('toast.copyFailed'), 'error');
    return false;
  }
  if (clear_timer !== null) clearTimeout(clear_timer);
  // A lock or an erase while the text was on its way found no clear pending: the copy is taken off at once.
  if (epoch !== lock_epoch()) {
    clear_timer = null;
    await clear_now();
    return false;
  }
  clear_timer = setTimeout(() => {
    clear_timer = null;
    clear_now();
  }, state.clipboard_clear_ms);
  if (with_toast === true) show_toast(translate('toast.copied'), 'success');
  return true;
}

// Carries out a pending clear at once (before a lock or an exit); nothing when none is pending.
export async function clear_pending_clipboard() {
  if (clear_timer === null) return;
  clearTimeout(clear_timer);
  clear_timer = null;
  await clear_now();
}
