// The icon picker of every editor: a trigger showing the chosen icon and a panel of the icons
// the core allows. Markup: .icon-picker-dropdown#ID (role group) > button.icon-picker-trigger
// (aria-haspopup listbox) holding .icon-picker-value and .icon-picker-arrow, and the panel
// .icon-picker-popover (role listbox). It shares the custom selects' popover group, so opening
// one closes the others.
import { el } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { open_popover } from './popover.js';
import { focus_control } from '../frame/focus_ring.js';

const open_pickers = new WeakMap();

function show_value(picker, name) {
  const value = picker.querySelector('.icon-picker-value');
  if (value) value.replaceChildren(el('span', { 'data-icon': name }));
}

function close_picker(picker) {
  open_pickers.get(picker)?.close();
}

function open_picker(picker, trigger) {
  const popover = open_popover({
    element: picker,
    group: 'select',
    show: (node) => { node.classList.add('open'); trigger.setAttribute('aria-expanded', 'true'); },
    hide: (node) => { node.classList.remove('open'); trigger.setAttribute('aria-expanded', 'false'); },
    items: '.icon-picker-option',
    on_close: () => open_pickers.delete(picker),
  });
  open_pickers.set(picker, popover);
  focus_control(picker.querySelector('.icon-picker-option.selected'));
}

function wire_once(picker) {
  if (picker.getAttribute('data-initialized') === 'true') return;
  picker.setAttribute('data-initialized', 'true');
  const trigger = picker.querySelector('.icon-picker-trigger');
  trigger?.addEventListener('click', (event) => {
    event.stopPropagation();
    if (picker.classList.contains('open')) close_picker(picker);
    else open_picker(picker, trigger);
  });
  picker.querySelector('.icon-picker-popover')?.addEventListener('click', (event) => {
    const option = event.target.closest?.('.icon-picker-option');
    if (!option) return;
    event.stopPropagation();
    const name = option.getAttribute('data-icon');
    picker.setAttribute('data-selected', name);
    show_value(picker, name);
    for (const other of picker.querySelectorAll('.icon-picker-option')) other.classList.toggle('selected', other === option);
    close_picker(picker);
    inject_icons(picker);
  });
}

export function init_icon_picker(picker_id, selected, default_icon = 'key') {
  const picker = document.getElementById(picker_id);
  if (!picker) return;
  const shown = selected || default_icon;
  picker.setAttribute('data-selected', shown);
  show_value(picker, shown);
  close_picker(picker);
  picker.classList.remove('open');
  picker.querySelector('.icon-picker-trigger')?.setAttribute('aria-expanded', 'false');
  const popover = picker.querySelector('.icon-picker-popover');
  popover?.replaceChildren(...state.allowed_icons.map((name) => el('button', {
    type: 'button', class: `icon-picker-option${name === shown ? ' selected' : ''}`, 'data-icon': name, title: name, role: 'option',
  })));
  wire_once(picker);
  inject_icons(picker);
}

export function get_selected_icon(picker_id) {
  const value = document.getElementById(picker_id)?.getAttribute('data-selected');
  return value ? value : null;
}

// The markup of one picker, for the dialogs that build theirs in the script.
export function icon_picker_markup(id, extra_class = '') {
  return el('div', { id, class: `icon-picker-dropdown${extra_class ? ` ${extra_class}` : ''}`, role: 'group' },
    el('button', { type: 'button', class: 'icon-picker-trigger', 'aria-haspopup': 'listbox', 'aria-expanded': 'false' },
      el('span', { class: 'icon-picker-value' }), el('span', { class: 'icon-picker-arrow', 'data-icon': 'chevronDown' })),
    el('div', { class: 'icon-picker-popover', role: 'listbox' }));
}
