// The four screens: exactly one shows at a time, and any switch uncovers the vault by
// hiding the lock overlay.
import { by_id, hide, show, is_shown } from './dom.js';
import { set_lock_layer } from './focus_hold.js';

const SCREEN_IDS = ['onboarding-screen', 'setup-screen', 'unlock-screen', 'vault-screen'];
// While the lock overlay shows, it holds the focus above any open dialog: everything it covers
// is inert (nothing there takes the focus or a click, and nothing there is read out).
export function set_lock_overlay_shown(shown) {
  const overlay = by_id('lock-overlay');
  if (!overlay) return;
  set_lock_layer(shown ? overlay : null);
  if (shown) show(overlay);
  else hide(overlay);
}

export function switch_screen(id) {
  for (const screen_id of SCREEN_IDS) {
    if (screen_id === id) show(by_id(screen_id));
    else hide(by_id(screen_id));
  }
  set_lock_overlay_shown(false);
}

export function is_vault_screen_shown() {
  return is_shown(by_id('vault-screen'));
}

export function is_unlock_screen_shown() {
  return is_shown(by_id('unlock-screen'));
}

// The setup screen asks for the new master password first, and the keys go there: the focus does
// not stay behind on a control of the screen that was left.
export function show_setup_screen() {
  switch_screen('setup-screen');
  by_id('setup-password')?.focus();
}

export function show_unlock_screen() {
  switch_screen('unlock-screen');
}

// The vault screen belongs to the layers above; they say once how it opens, and the ways in
// (setup, unlock, relock) open it through here. What it needs first may be asked for as soon as
// the vault is open, while a way in still loads the vault's settings.
let open_vault_screen = () => switch_screen('vault-screen');
let prepare_vault_screen_content = () => {};

export function set_vault_screen_opener(opener, prepare = () => {}) {
  open_vault_screen = opener;
  prepare_vault_screen_content = prepare;
}

export function prepare_vault_screen() {
  prepare_vault_screen_content();
}

export function enter_vault_screen() {
  open_vault_screen();
}
