// Draws the current section: its add buttons, its list, and the placeholder. (First version.)
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { show_detail_empty } from './detail_panel.js';
import { render_current_list } from './lists.js';

const ADD_BUTTONS = {
  entries: ['add-entry-btn'], textFiles: ['add-textfile-btn', 'import-textfile-btn'], totp: ['add-totp-btn'],
  backupCodes: ['add-backupcode-btn'], cards: ['add-card-btn'], favorites: [],
};
const ALL_ADD_BUTTONS = Object.values(ADD_BUTTONS).flat();

export function render_section() {
  show_detail_empty();
  for (const id of ALL_ADD_BUTTONS) {
    const button = by_id(id);
    if (button) button.style.display = ADD_BUTTONS[state.section]?.includes(id) ? '' : 'none';
  }
  render_current_list();
}
