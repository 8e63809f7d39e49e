// The page's one drop-down control, drawn over a hidden native select that keeps the value and
// reports changes, so the rest of the page reads and sets plain select values.
//
// Markup: <div class="custom-select" data-select="ID"> a button .custom-select-trigger holding
// .custom-select-value and .custom-select-arrow; a panel .custom-select-dropdown (role listbox)
// of .custom-select-option[data-value]; then the native select #ID (aria-hidden, tabindex -1).
// Code that sets a native select's value itself calls refresh_custom_select afterwards.
import { close_popovers, open_popover } from './popover.js';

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
  for (const option of options) option.classList.toggle('selected', option === match);
}

export function close_custom_select(element) {
  open_selects.get(element)?.close();
}

function open_custom_select(element, trigger) {
  const popover = open_popover({
    element,
    group: 'select',
    show: (el) => { el.classList.add('open'); trigger.setAttribute('aria-expanded', 'true'); },
    hide: (el) => { el.classList.remove('open'); trigger.setAttribute('aria-expanded', 'false'); },
    items: '.custom-select-option, input',
    on_close: () => open_selects.delete(element),
  });
  open_selects.set(element, popover);
}

function wire(element) {
  wired.add(element);
  const { native, trigger } = parts(element);
  if (!native || !trigger) return;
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
export function init_locale_select_search() {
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
  after_trigger_click.set(element, () => {
    if (!element.classList.contains('open')) return;
    field.value = '';
    for (const option of options()) option.classList.remove('hidden');
    field.focus();
  });
}
