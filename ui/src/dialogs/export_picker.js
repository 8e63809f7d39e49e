// The pickers of the export dialogs (what to export, and the file type): a trigger that shows
// the chosen label, a list of options, and beside them a hidden native select that holds the
// value, so the runs read a plain select.
//
// Markup, for a prefix P: the container P-dropdown (class export-scope-dropdown) holding the
// trigger P-trigger with its text P-trigger-text, the list P-list of .export-scope-option
// [data-value][data-label]; the select P; for the scope pickers also the hint line P-hint.
import { by_id } from '../frame/dom.js';
import { open_popover } from '../shared/popover.js';
import { export_scope } from './export_formats.js';
import { focus_control } from '../frame/focus_ring.js';

const open_pickers = new Map();
const LIST_MAX_HEIGHT = 260;
const LIST_GAP = 4;
const WINDOW_MARGIN = 8;

function parts(prefix) {
  const container = by_id(`${prefix}-dropdown`);
  return {
    container,
    trigger: by_id(`${prefix}-trigger`),
    shown: by_id(`${prefix}-trigger-text`),
    list: by_id(`${prefix}-list`),
    options: [...(container?.querySelectorAll('.export-scope-option') ?? [])],
    select: by_id(prefix),
    hint: by_id(`${prefix}-hint`),
  };
}

// The trigger shows the chosen option's label, and that option alone is marked selected.
function sync_export_dropdown(prefix) {
  const { shown, options, select } = parts(prefix);
  if (!select) return;
  const chosen = options.find((option) => option.getAttribute('data-value') === select.value);
  if (chosen && shown) shown.textContent = chosen.getAttribute('data-label') ?? chosen.textContent;
  for (const option of options) {
    option.classList.toggle('selected', option === chosen);
    option.setAttribute('aria-selected', String(option === chosen));
  }
}

// The hint under a scope picker says in fixed English what the chosen scope holds.
function update_export_scope_hint(prefix) {
  const { hint, select } = parts(prefix);
  if (hint && select) hint.textContent = export_scope(select.value).hint;
}

export function set_export_picker(prefix, value) {
  const { select } = parts(prefix);
  if (!select) return;
  close_export_picker(prefix);
  select.value = value;
  sync_export_dropdown(prefix);
  update_export_scope_hint(prefix);
}

export function close_export_picker(prefix) {
  open_pickers.get(prefix)?.close();
}

// The list lies over the dialog rather than inside its scrolling body, so the body never cuts
// it off: fixed under the trigger, or above it when the window has more room there, and never
// taller than the room it has.
function place_list(trigger, list) {
  const box = trigger.getBoundingClientRect();
  const below = window.innerHeight - box.bottom - LIST_GAP - WINDOW_MARGIN;
  const above = box.top - LIST_GAP - WINDOW_MARGIN;
  const upward = below < Math.min(LIST_MAX_HEIGHT, list.scrollHeight) && above > below;
  list.style.left = `${box.left}px`;
  list.style.width = `${box.width}px`;
  list.style.maxHeight = `${Math.max(0, Math.min(LIST_MAX_HEIGHT, upward ? above : below))}px`;
  list.style.top = upward ? '' : `${box.bottom + LIST_GAP}px`;
  list.style.bottom = upward ? `${window.innerHeight - box.top + LIST_GAP}px` : '';
}

function open_export_picker(prefix) {
  const { container, trigger, list } = parts(prefix);
  const popover = open_popover({
    element: container,
    group: 'select',
    show: (node) => {
      node.classList.add('open');
      trigger.setAttribute('aria-expanded', 'true');
      place_list(trigger, list);
    },
    hide: (node) => { node.classList.remove('open'); trigger.setAttribute('aria-expanded', 'false'); },
    items: '.export-scope-option',
    on_close: () => open_pickers.delete(prefix),
  });
  open_pickers.set(prefix, popover);
  focus_control(container.querySelector('.export-scope-option.selected'), { preventScroll: true });
}

function choose(prefix, option) {
  const { select, trigger } = parts(prefix);
  select.value = option.getAttribute('data-value');
  sync_export_dropdown(prefix);
  close_export_picker(prefix);
  focus_control(trigger);
  // the scope pickers' hint follows the select's change event
  select.dispatchEvent(new Event('change', { bubbles: true }));
}

export function wire_export_dropdown(prefix) {
  const { container, trigger, select } = parts(prefix);
  if (!container || !trigger || !select) return;
  trigger.addEventListener('click', (event) => {
    event.stopPropagation();
    if (open_pickers.has(prefix)) close_export_picker(prefix);
    else open_export_picker(prefix);
  });
  container.addEventListener('click', (event) => {
    const option = event.target.closest?.('.export-scope-option');
    if (!option || !container.contains(option)) return;
    event.stopPropagation();
    choose(prefix, option);
  });
  container.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const option = event.target.closest?.('.export-scope-option');
    if (!option) return;
    event.preventDefault();
    choose(prefix, option);
  });
  select.addEventListener('change', () => update_export_scope_hint(prefix));
  // a list placed over the dialog would part from its trigger
  container.closest('.export-modal-body')?.addEventListener('scroll', () => close_export_picker(prefix));
  window.addEventListener('resize', () => close_export_picker(prefix));
}
