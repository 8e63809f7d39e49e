// When the page locks the vault: inactivity, the Lock button, the tray's Lock, and losing
// focus or being minimised when the vault's settings ask for it. The core only locks when told.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { clear_pending_clipboard } from '../shared/clipboard.js';
import { forget_for_lock } from '../shared/forget.js';
import './password_fields.js';
import { show_lock_overlay } from './lock_overlay.js';
import { is_unlock_screen_shown, is_vault_screen_shown, show_unlock_screen } from '../frame/screens.js';
import { on_focus_changed, on_tray_lock } from '../frame/host_bridge.js';
import { state } from '../frame/state.js';
import { native_dialog_open } from '../frame/file_dialogs.js';

const MOVE_THROTTLE_MS = 1000;

let auto_lock_timer = null;
// When a pointer move last restarted the timer: moves restart it at most once a throttle period.
let last_activity_rearm = 0;

function cancel_auto_lock_timer() {
  if (auto_lock_timer !== null) clearTimeout(auto_lock_timer);
  auto_lock_timer = null;
}

export function restart_auto_lock_timer() {
  if (!is_vault_screen_shown()) return;
  cancel_auto_lock_timer();
  auto_lock_timer = setTimeout(() => {
    auto_lock_timer = null;
    if (is_vault_screen_shown()) lock_front_end();
  }, state.lock_timeout_ms);
}

function restart_auto_lock_on_move() {
  const now = Date.now();
  if (now - last_activity_rearm < MOVE_THROTTLE_MS) return;
  last_activity_rearm = now;
  restart_auto_lock_timer();
}

// A native file dialog of the program takes the focus while it is open; that is not leaving.
function should_lock_on_focus_loss() {
  return (state.lock_on_blur || state.lock_on_minimize)
    && is_vault_screen_shown()
    && !native_dialog_open();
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
