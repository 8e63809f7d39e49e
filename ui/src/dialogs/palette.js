// The command palette: five commands, filtered as the user types, run with Enter or a click.
// It opens over the vault screen only, never over the lock overlay, and a lock closes it. Open, it
// holds the focus like a dialog, also above a dialog it was opened over.
import { by_id, el, hide, is_drawn, is_shown, show } from '../frame/dom.js';
import { hold_focus_in, release_focus_from } from '../frame/focus_hold.js';
import { inject_icons } from '../frame/icons.js';
import { is_vault_screen_shown } from '../frame/screens.js';
import { state } from '../frame/state.js';
import { open_security_dialog } from './security.js';
import { open_settings } from './settings.js';
import { open_editor } from '../detail/item_views.js';
import { forget_on_lock } from '../shared/forget.js';
import { register_escape_closer, set_modal_open } from '../shared/dialogs.js';
import { lock_front_end } from '../way_in/locking.js';
import { render_section } from '../vault/render_section.js';
import { set_active_sidebar_item } from '../vault/sidebar.js';
import { focus_control } from '../frame/focus_ring.js';

function show_codes() {
  state.section = 'totp';
  set_active_sidebar_item(document.querySelector('#sidebar .sidebar-item[data-view="totp"]'));
  render_section();
}

// Labels are fixed English; the hints are only shown (Enter runs whichever row is selected).
const PALETTE_COMMANDS = Object.freeze([
  { cmd: 'add', label: 'Add entry', icon: 'add', hint: 'Enter', run: () => open_editor('entries') },
  { cmd: 'lock', label: 'Lock vault', icon: 'lock', hint: 'Ctrl+L', run: () => lock_front_end() },
  { cmd: 'settings', label: 'Settings', icon: 'settings', hint: null, run: () => open_settings() },
  { cmd: 'security', label: 'Security & encryption', icon: 'shield', hint: null, run: () => open_security_dialog() },
  { cmd: 'totp', label: '2FA codes', icon: 'totp', hint: null, run: show_codes },
]);

const palette = () => by_id('command-palette');

function rows() {
  return [...by_id('command-list').querySelectorAll('.command-palette-item')];
}

function select_row(row) {
  for (const other of rows()) other.classList.toggle('selected', other === row);
}

function palette_row(command) {
  const row = el('div', { class: 'command-palette-item', 'data-cmd': command.cmd, role: 'option' },
    el('span', { class: 'icon-svg', 'data-icon': command.icon }), ' ', command.label,
    command.hint ? el('kbd', {}, command.hint) : null);
  row.addEventListener('click', () => run_palette_command(command.cmd));
  row.addEventListener('pointerenter', () => select_row(row));
  return row;
}

function render_palette_list(query = '') {
  const wanted = String(query).toLowerCase().trim();
  const shown = PALETTE_COMMANDS.filter((c) => wanted === '' || c.label.toLowerCase().includes(wanted) || c.cmd.includes(wanted));
  const list = by_id('command-list');
  list.replaceChildren(...shown.map(palette_row));
  list.firstElementChild?.classList.add('selected');
  inject_icons(list);
}

// Not while the vault screen is hidden, and not over the lock overlay.
// The control that had the focus when the palette opened gets it back when it closes.
let palette_opener = null;

export function open_command_palette() {
  if (!is_vault_screen_shown() || is_shown(by_id('lock-overlay'))) return;
  if (!is_shown(palette())) {
    const had_focus = document.activeElement;
    palette_opener = had_focus && had_focus !== document.body && !palette().contains(had_focus) ? had_focus : null;
  }
  set_modal_open(true);
  show(palette());
  hold_focus_in(palette());
  const input = by_id('command-input');
  input.value = '';
  input.focus();
  render_palette_list('');
}

// A dialog still open beneath keeps the body's modal state.
function close_command_palette() {
  const focus_was_inside = palette().contains(document.activeElement);
  if (focus_was_inside) document.activeElement.blur();
  hide(palette());
  release_focus_from(palette());
  set_modal_open(document.querySelector('.modal-overlay:not(.hidden)') !== null);
  const opener = palette_opener;
  palette_opener = null;
  if (focus_was_inside && is_drawn(opener)) focus_control(opener);
}

function run_palette_command(cmd) {
  close_command_palette();
  PALETTE_COMMANDS.find((c) => c.cmd === cmd)?.run();
}

function move_selection(step) {
  const all = rows();
  if (all.length === 0) return;
  const at = all.findIndex((row) => row.classList.contains('selected'));
  const next = at === -1 ? (step > 0 ? 0 : all.length - 1) : (at + step + all.length) % all.length;
  select_row(all[next]);
}

function on_input_key(event) {
  if (event.key === 'Enter') {
    const selected = by_id('command-list').querySelector('.command-palette-item.selected');
    if (selected) run_palette_command(selected.getAttribute('data-cmd'));
  } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    move_selection(event.key === 'ArrowDown' ? 1 : -1);
  }
}

export function wire_palette() {
  const overlay = palette();
  const input = by_id('command-input');
  if (!overlay || !input) return;
  input.addEventListener('input', () => render_palette_list(input.value));
  input.addEventListener('keydown', on_input_key);
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay) close_command_palette();
  });
  register_escape_closer('command-palette', close_command_palette);
  forget_on_lock(() => { if (is_shown(palette())) close_command_palette(); });
}
