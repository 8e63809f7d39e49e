// The one helper that builds elements. Texts are always set as text: nothing that comes from
// the vault, a file or the user can become markup, and no handler can be set as an attribute.
import { focus_in_view } from './focus_ring.js';

export function by_id(id) {
  return document.getElementById(id);
}

function set_attribute(node, name, value) {
  if (value === undefined || value === null || value === false) return;
  if (/^on/i.test(name) || name === 'innerHTML' || name === 'outerHTML') {
    throw new Error(`Refusing to set ${name} on an element`);
  }
  node.setAttribute(name, value === true ? '' : String(value));
}

function append_child(node, child) {
  if (child === undefined || child === null || child === false) return;
  if (Array.isArray(child)) {
    for (const c of child) append_child(node, c);
  } else if (child instanceof Node) {
    node.appendChild(child);
  } else {
    node.appendChild(document.createTextNode(String(child)));
  }
}

// el('div', { class: 'row', 'data-id': id }, title, el('span', {}, subtitle))
// Strings and numbers among the children become text nodes.
export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) set_attribute(node, name, value);
  append_child(node, children);
  return node;
}

// A button showing one icon (named by data-icon, filled in by inject_icons), and a text
// after it when a label is given.
export function icon_button(attributes, icon, label = null) {
  return el('button', { type: 'button', ...attributes }, el('span', { 'data-icon': icon }), label === null ? null : el('span', {}, label));
}

// A small icon-only button; its title is also its name for screen readers.
export function titled_icon_button(classes, title, icon, attributes = {}) {
  return icon_button({ class: `btn-icon ${classes}`, title, 'aria-label': title, ...attributes }, icon);
}

export function show(node) {
  node?.classList.remove('hidden');
}

export function hide(node) {
  node?.classList.add('hidden');
}

// Shows `next` where `current` was (View card and Hide card, say): a hidden control drops the
// focus to the page's body, so when `current` had it, `next` takes it.
export function show_instead(current, next) {
  const had_focus = !!current && current.contains(document.activeElement);
  hide(current);
  show(next);
  if (had_focus) focus_in_view(next);
}

// Laid out on the page: connected, and neither it nor a container of it hidden.
export function is_drawn(node) {
  return !!node && node.isConnected && node.getClientRects().length > 0;
}

export function is_shown(node) {
  return !!node && !node.classList.contains('hidden');
}

// Error lines and the like: a text that shows, and goes away again emptied.
export function show_message(node, text) {
  if (!node) return;
  node.textContent = text ?? '';
  show(node);
}

export function clear_message(node) {
  if (!node) return;
  node.textContent = '';
  hide(node);
}
