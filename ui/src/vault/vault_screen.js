// Every way into the vault ends here: the vault screen shows, its lists load and the
// inactivity timer starts. The first draw uses the lists as they stand; each reload redraws
// its own list when its answer arrives.
import { by_id } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { restart_auto_lock_timer } from '../way_in/locking.js';
import { switch_screen } from '../frame/screens.js';
import { STORAGE_KEYS, write_key } from '../frame/storage.js';
import { update_favorites_item } from './favorites.js';
import { reload_all_items, reload_folders } from './reloads.js';
import { render_section } from './render_section.js';

export function show_vault_screen() {
  write_key(STORAGE_KEYS.last_unlock, new Date().toISOString());
  switch_screen('vault-screen');
  reload_all_items();
  reload_folders();
  render_section();
  update_favorites_item();
  inject_icons(by_id('vault-screen'));
  restart_auto_lock_timer();
}
