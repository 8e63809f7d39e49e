// Every way into the vault ends here: the vault screen shows, its lists load and the
// inactivity timer starts.
import { by_id } from './dom.js';
import { inject_icons } from './icons.js';
import { start_list_reloads } from './item_lists.js';
import { restart_auto_lock_timer } from './locking.js';
import { switch_screen } from './screens.js';
import { STORAGE_KEYS, write_key } from './storage.js';

export function show_vault_screen() {
  write_key(STORAGE_KEYS.last_unlock, new Date().toISOString());
  switch_screen('vault-screen');
  start_list_reloads();
  inject_icons(by_id('vault-screen'));
  restart_auto_lock_timer();
}
