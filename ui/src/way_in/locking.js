// When the page locks the vault: inactivity, the Lock button, the tray's Lock, and losing
// focus or being minimised when the vault's settings ask for it. The core only locks when told.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { clear_pending_clipboard } from '../shared/clipboard.js';
import { forget_for_lock, forget_on_lock } from '../shared/forget.js';
import './password_fields.js';
import { show_lock_overlay } from './lock_overlay.js';
import { is_unlock_screen_shown, is_vault_screen_shown, show_unlock_screen } from '../frame/screens.js';
import { on_focus_changed, on_tray_lock } from '../frame/host_bridge.js';
import { state } from '../frame/state.js';

const MOVE_THROTTLE_MS = 1000;

// A remembered verification of the password to reveal never outlives the unlocked vault.
forget_on_lock(() => { state.last_reveal_verification = null; });

function cancel_auto_lock_timer() {
  if (state.auto_lock_timer !== null) clearTimeout(state.auto_lock_timer);
  state.auto_lock_timer = null;
}

export function restart_auto_lock_timer() {
  if (!is_vault_screen_shown()) return;
  cancel_auto_lock_timer();
  state.auto_lock_timer = setTimeout(() => {
    state.auto_lock_timer = null;
    if (is_vault_screen_shown()) lock_front_end();
  }, state.lock_timeout_ms);
}

function restart_auto_lock_on_move() {
  const now = Date.now();
  if (now - state.last_activity_rearm < MOVE_THROTTLE_MS) return;
  state.last_activity_rearm = now;
  restart_auto_lock_timer();
}

// A native file dialog of the program takes the focus while it is open; that is not leaving.
function should_lock_on_focus_loss() {
  return (state.lock_on_blur || state.lock_on_minimize)
    && is_vault_screen_shown()
    && state.native_dialogs_open === 0;
}

export async function lock_front_end() {
  cancel_auto_lock_timer();
  forget_for_lock();
  await clear_pending_clipboard();
  core.lock().catch(() => {});
  if (is_vault_screen_shown()) show_lock_overlay();
  else if (is_unlock_screen_shown()) show_unlock_screen();
}

export function wire_lock_triggers() {
  for (const type of ['mousedown', 'keydown', 'scroll']) {
    document.addEventListener(type, restart_auto_lock_timer);
  }
  for (const type of ['mousemove', 'touchmove']) {
    document.addEventListener(type, restart_auto_lock_on_move, { passive: true });
  }
  by_id('lock-btn')?.addEventListener('click', () => { lock_front_end(); });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && should_lock_on_focus_loss()) lock_front_end();
  });
  on_tray_lock(() => { lock_front_end(); }).catch(() => {});
  on_focus_changed((focused) => {
    if (!focused && should_lock_on_focus_loss()) lock_front_end();
  }).catch(() => {});
}
