// The page's one document keydown listener. Escape closes one thing per press, through the
// dialog controller's order.
import { close_top_on_escape } from '../shared/dialogs.js';

export function handle_global_keydown(event) {
  if (event.key === 'Escape') {
    close_top_on_escape();
  }
}

export function wire_global_keys() {
  document.addEventListener('keydown', handle_global_keydown);
}
