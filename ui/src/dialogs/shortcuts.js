// The page's one document keydown listener. Escape closes one thing per press, through the
// dialog controller's order (nothing while the lock overlay shows). Tab and Shift+Tab go round
// the controls of the layer that holds the focus, when one does. The shortcuts work with the
// focus anywhere, fields included; their browser defaults are always cancelled.
import * as core from '../frame/command_client.js';
import { is_tab_key, move_focus_in_holder } from '../frame/focus_hold.js';
import { is_vault_screen_shown } from '../frame/screens.js';
import { has_selection_to_copy } from '../shared/selection_copy.js';
import { close_top_on_escape } from '../shared/dialogs.js';
import { lock_front_end } from '../way_in/locking.js';
import { open_command_palette } from './palette.js';

const command_key = (event) => event.ctrlKey || event.metaKey;
// The copy keys: Ctrl+C, and Ctrl+Insert as GTK binds it too.
const is_copy_key = (event) => command_key(event) && (event.key === 'c' || event.key === 'C' || event.key === 'Insert');

function handle_global_keydown(event) {
  if (event.key === 'Escape') {
    close_top_on_escape();
  } else if (is_tab_key(event)) {
    move_focus_in_holder(event);
  } else if (command_key(event) && event.key === 'p') {
    event.preventDefault();
    open_command_palette();
  } else if (command_key(event) && event.key === 'l') {
    event.preventDefault();
    // also while the lock overlay shows: the vault screen beneath it still counts as shown
    if (is_vault_screen_shown()) lock_front_end();
  } else if (is_copy_key(event) && !has_selection_to_copy()) {
    event.preventDefault();  // the clipboard keeps what it holds
  } else if (event.ctrlKey && event.shiftKey && (event.key === 'i' || event.key === 'I')) {
    event.preventDefault();
    core.open_devtools().catch(() => {});
  }
}

export function wire_global_keys() {
  document.addEventListener('keydown', handle_global_keydown);
}
