// The page's one drop-down control, drawn over a hidden native select that keeps the value and
// reports changes, so the rest of the page reads and sets plain select values.
//
// Markup: <div class="custom-select" data-select="ID"> a button .custom-select-trigger holding
// .custom-select-value and .custom-select-arrow; a panel .custom-select-dropdown (role listbox)
// of .custom-select-option[data-value]; then the native select #ID (aria-hidden, tabindex -1).
// Code that sets a native select's value itself calls refresh_custom_select afterwards.
import { close_popovers, open_popover } from './popover.js';
import { focus_control } from '../frame/focus_ring.js';

const wired = new WeakSet();
const open_selects = new WeakMap();
const after_trigger_click = new WeakMap();

function parts(element) {
  const native = document.getElementById(element.getAttribute('data-select') ?? '');
  return {
    native,
    trigger: element.querySelector('.custom-select-trigger'),
    shown: element.querySelector('.custom-select-value'),
    options: [...element.querySelectorAll('.custom-select-option')],
  };
}

export function refresh_custom_select(element) {
  if (!element) return;
  const { native, shown, options } = parts(element);
  if (!native || !shown) return;
  const match = options.find((option) => option.getAttribute('data-value') === native.value);
  if (match) shown.textContent = match.textContent;
  for (const option of options) {
    option.classList.toggle('selected', option === match);
    option.setAttribute('aria-selected', option === match ? 'true' : 'false');
  }
}

function close_custom_select(element) {
  open_selects.get(element)?.close();
}

const PANEL_GAP = 4;
const WINDOW_MARGIN = 8;

// The open list is laid over the window (fixed), so a dialog's scrolling body cannot cut it
// off: under the trigger, or above it when there is more room there, and never taller than
// the room it has.
function keep_in_window(panel, trigger) {
  const box = trigger.getBoundingClientRect();
  const room_below = window.innerHeight - box.bottom - PANEL_GAP - WINDOW_MARGIN;
  const room_above = box.top - PANEL_GAP - WINDOW_MARGIN;
  panel.style.maxHeight = '';
  const natural = panel.getBoundingClientRect().height;
  const above = natural > room_below && room_above > room_below;
  const height = Math.min(natural, Math.max(0, above ? room_above : room_below));
  if (height < natural) panel.style.maxHeight = `${height}px`;
  panel.style.top = above ? `${box.top - PANEL_GAP - height}px` : `${box.bottom + PANEL_GAP}px`;
}

function open_custom_select(element, trigger) {
  const panel = element.querySelector('.custom-select-dropdown');
  // A list left open while its trigger scrolls away or the window changes size would point at
  // the wrong place. Other scrolling (the list itself, a scroll that was under way before the
  // list opened) leaves it be. The list's own scrolling is told by its target: a trigger measured
  // while its dialog was still sliding in would otherwise seem to have moved.
  const placed_at = trigger.getBoundingClientRect();
  const close_on_scroll = (event) => {
    if (event.target instanceof Node && element.contains(event.target)) return;
    const now = trigger.getBoundingClientRect();
    if (Math.abs(now.top - placed_at.top) > 0.5 || Math.abs(now.left - placed_at.left) > 0.5) close_custom_select(element);
  };
  const close_on_resize = () => close_custom_select(element);
  const popover = open_popover({
    element,
    group: 'select',
    show: (el) => { el.classList.add('open'); trigger.setAttribute('aria-expanded', 'true'); },
    hide: (el) => { el.classList.remove('open'); trigger.setAttribute('aria-expanded', 'false'); },
    panel: panel ?? element,
    anchor: trigger,
    items: '.custom-select-option, input',
    on_close: () => {
      open_selects.delete(element);
      document.removeEventListener('scroll', close_on_scroll, true);
      window.removeEventListener('resize', close_on_resize);
    },
  });
  open_selects.set(element, popover);
  if (panel) keep_in_window(panel, trigger);
  document.addEventListener('scroll', close_on_scroll, true);
  window.addEventListener('resize', close_on_resize);
}

function wire(element) {
  wired.add(element);
  const { native, trigger, options } = parts(element);
  if (!native || !trigger) return;
  // Reachable with the arrow keys once the list is open, never with Tab.
  for (const option of options) {
    if (!option.hasAttribute('tabindex')) option.setAttribute('tabindex', '-1');
  }
  trigger.addEventListener('click', (event) => {
    event.stopPropagation();
    if (element.classList.contains('open')) close_custom_select(element);
    else open_custom_select(element, trigger);
    after_trigger_click.get(element)?.();
  });
  element.addEventListener('click', (event) => {
    const option = event.target.closest?.('.custom-select-option');
    if (!option || !element.contains(option)) return;
    event.stopPropagation();
    native.value = option.getAttribute('data-value');
    refresh_custom_select(element);
    close_custom_select(element);
    native.dispatchEvent(new Event('change', { bubbles: true }));
  });
  element.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const option = event.target.closest?.('.custom-select-option');
    if (!option) return;
    event.preventDefault();
    option.click();
  });
  native.addEventListener('change', () => refresh_custom_select(element));
  refresh_custom_select(element);
}

// Wires every custom select not yet wired and refreshes the others.
export function init_custom_selects(root = document) {
  for (const element of root.querySelectorAll('.custom-select')) {
    if (wired.has(element)) refresh_custom_select(element);
    else wire(element);
  }
  init_locale_select_search();
}

export function refresh_custom_selects(prefix = '') {
  for (const element of document.querySelectorAll('.custom-select')) {
    if ((element.getAttribute('data-select') ?? '').startsWith(prefix)) refresh_custom_select(element);
  }
}

export function close_all_custom_selects() {
  close_popovers('select');
}

let locale_search_wired = false;

// The language list's own filter field: typing keeps the list open and reaches neither the
// page's shortcuts nor the inactivity timer; every opening starts with all languages shown.
function init_locale_select_search() {
  if (locale_search_wired) return;
  const element = document.querySelector('.custom-select[data-select="setting-locale"]');
  const field = document.getElementById('locale-search-input');
  if (!element || !field) return;
  locale_search_wired = true;
  const options = () => [...element.querySelectorAll('.custom-select-option')];
  field.addEventListener('input', () => {
    const q = field.value.trim().toLowerCase();
    for (const option of options()) {
      option.classList.toggle('hidden', q !== '' && !option.textContent.toLowerCase().includes(q));
    }
  });
  for (const type of ['click', 'keydown', 'keyup']) field.addEventListener(type, (event) => event.stopPropagation());
  // The keys stop at the field, so the field itself leads on to the options and out of the list.
  field.addEventListener('keydown', (event) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      options().find((option) => !option.classList.contains('hidden'))?.focus({ focusVisible: true });
    } else if (event.key === 'Escape') {
      close_custom_select(element);
      focus_control(element.querySelector('.custom-select-trigger'));
    }
  });
  after_trigger_click.set(element, () => {
    if (!element.classList.contains('open')) return;
    field.value = '';
    for (const option of options()) option.classList.remove('hidden');
    focus_control(field);
  });
}
