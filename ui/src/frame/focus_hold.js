// What holds the focus. The lock overlay while it shows, else the layer opened last that still
// shows (a dialog, or the palette above one), holds it: everything else in the page is inert, so
// nothing there takes the focus or a click and nothing there is read out, and Tab and Shift+Tab
// go round the holder's controls. Left to the engine, Tab past the holder's last control would
// leave the page, and the window would never give the focus back to it.
import { is_shown } from './dom.js';

// Toasts stay live under every layer: they hold no vault data.
const ALWAYS_LIVE = new Set(['toast-container']);

let lock_layer = null;
const layers = [];
// The elements this module made inert, to be given back when the holder changes.
let made_inert = new Set();

export function focus_holder() {
  if (lock_layer) return lock_layer;
  for (let i = layers.length - 1; i >= 0; i -= 1) {
    if (layers[i].isConnected && is_shown(layers[i])) return layers[i];
  }
  return null;
}

// Everything beside the holder and beside each of its ancestors, up to the body.
function elements_around(holder) {
  const around = new Set();
  for (let node = holder; node && node !== document.body; node = node.parentElement) {
    for (const sibling of node.parentElement?.children ?? []) {
      if (sibling !== node && !ALWAYS_LIVE.has(sibling.id)) around.add(sibling);
    }
  }
  return around;
}

function apply_holder() {
  const holder = focus_holder();
  const inert_now = holder ? elements_around(holder) : new Set();
  for (const element of made_inert) {
    if (!inert_now.has(element)) element.removeAttribute('inert');
  }
  for (const element of inert_now) element.setAttribute('inert', '');
  made_inert = inert_now;
}

// The lock overlay holds the focus above every layer, from before it shows until it is hidden.
export function set_lock_layer(element) {
  lock_layer = element;
  apply_holder();
}

// A layer hidden by any other way than its closing still gives the focus back.
const hidden_watch = typeof MutationObserver === 'function' ? new MutationObserver(() => {
  const before = layers.length;
  for (const element of [...layers]) {
    if (!is_shown(element)) release_layer(element);
  }
  if (layers.length !== before) apply_holder();
}) : null;

// A layer that opens takes the focus from the ones below it; a layer that closes gives it back
// to the one it covered. Call once it shows, before giving the focus to one of its controls.
export function hold_focus_in(element) {
  release_layer(element);
  layers.push(element);
  hidden_watch?.observe(element, { attributes: true, attributeFilter: ['class'] });
  apply_holder();
}

export function release_focus_from(element) {
  release_layer(element);
  apply_holder();
}

function release_layer(element) {
  const index = layers.indexOf(element);
  if (index >= 0) layers.splice(index, 1);
}

const TAB_CANDIDATES = 'a[href], button, input, select, textarea, iframe, audio[controls], video[controls], '
  + '[tabindex], [contenteditable]:not([contenteditable="false"])';

function is_tab_stop(element) {
  if (element.tabIndex < 0 || element.matches(':disabled, input[type="hidden"]')) return false;
  if (element.closest('[inert], .hidden')) return false;
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
}

export function tab_stops(root) {
  return [...root.querySelectorAll(TAB_CANDIDATES)].filter(is_tab_stop);
}

// Shift+Tab arrives from WebKitGTK as the key "Unidentified" (the keyboard's Left Tab) on the Tab
// key's code.
export function is_tab_key(event) {
  return (event.key === 'Tab' || event.code === 'Tab') && !event.ctrlKey && !event.altKey && !event.metaKey;
}

const follows = (a, b) => (b.compareDocumentPosition(a) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;

// Tab and Shift+Tab while a layer holds the focus: the next control of the holder in the page's
// order, from the last one round to the first and back. The focus on something of the holder
// that is no stop (the dialog's box, a scrolled pane) goes on from where it is; the focus
// anywhere else starts at the holder's first control (its last, going back).
export function move_focus_in_holder(event) {
  const holder = focus_holder();
  if (!holder) return;
  event.preventDefault();
  const stops = tab_stops(holder);
  if (stops.length === 0) return;
  const active = document.activeElement;
  const inside = active && active !== document.body && holder.contains(active);
  let target;
  if (event.shiftKey) {
    const before = inside ? stops.filter((stop) => follows(active, stop)) : [];
    target = before.length > 0 ? before[before.length - 1] : stops[stops.length - 1];
  } else {
    target = (inside ? stops.find((stop) => follows(stop, active)) : null) ?? stops[0];
  }
  // A key moved it, so it shows its ring: WebKitGTK gives a button focused from a script none otherwise.
  target.focus({ focusVisible: true });
}
