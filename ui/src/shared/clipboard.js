// Copies go through the host and are wiped again after the vault's clipboard-clear time.
// One timer serves the whole page, so the clear is timed from the last successful copy.
import { clear_clipboard, write_clipboard_text } from '../frame/host_bridge.js';
import { show_toast } from './toast.js';
import { translate } from '../frame/i18n.js';
import { state } from '../frame/state.js';

async function clear_now() {
  try {
    await clear_clipboard();
  } catch {
    // nothing more can be done; the next copy arms a new clear
  }
}

export async function copy_to_clipboard(text, with_toast = true) {
  try {
    await write_clipboard_text(text);
  } catch {
    if (with_toast) show_toast(translate('toast.copyFailed'), 'error');
    return false;
  }
  if (state.clipboard_clear_timer !== null) clearTimeout(state.clipboard_clear_timer);
  state.clipboard_clear_timer = setTimeout(() => {
    state.clipboard_clear_timer = null;
    clear_now();
  }, state.clipboard_clear_ms);
  if (with_toast) show_toast(translate('toast.copied'), 'success');
  return true;
}

// Carries out a pending clear at once (before a lock or an exit); nothing when none is pending.
export async function clear_pending_clipboard() {
  if (state.clipboard_clear_timer === null) return;
  clearTimeout(state.clipboard_clear_timer);
  state.clipboard_clear_timer = null;
  await clear_now();
}
