// The dialog controller: every dialog of the page opens and closes through here.
//
// A dialog is an overlay of class "modal-overlay" around one box of class "modal", shown and
// hidden by the class "hidden". While any dialog is open the body carries "modal-open". Each
// dialog is registered once by the module that owns it, with its rules:
//   backdrop_closes  a click on the overlay outside the box closes it (default true)
//   on_backdrop      what such a click does instead of a plain close (a Cancel that answers)
//   on_escape        how Escape closes it, for the dialogs that Escape closes at all
//   reset            runs on every opening before the dialog shows (emptied fields, hidden errors)
//   focus            selector of the element that gets the focus on opening (default: the first
//                    field, else, in a confirmation, its first button: Cancel, the safe one)
//   on_close         runs on every closing, however it happened (wipe typed passwords, revoke URLs)
//   keeps_settings   opening it leaves the settings dialog open (default: settings closes first,
//                    unsaved, as every dialog opened from settings does)
// Every dialog opens scrolled to its top and holds the focus while it is the top layer: the page
// beneath it, and a dialog it was opened over, are inert, and Tab and Shift+Tab go round its own
// controls. On closing it gives the focus back to the control that had it when it opened.
import { by_id, hide, is_drawn, is_shown, show } from '../frame/dom.js';
import { focus_holder, hold_focus_in, release_focus_from } from '../frame/focus_hold.js';
import { forget_on_erase, forget_on_lock } from './forget.js';
import { focus_control } from '../frame/focus_ring.js';

const registry = new Map();

// Escape closes one thing per press, and only the top layer (the one holding the focus): a layer
// that Escape leaves open (a confirmation, an export, the password to reveal opened over the
// settings) keeps Escape from the layers beneath it, which would otherwise close unseen. When no
// layer holds the focus, the first of these that shows is closed. The lock overlay is never among
// them, and while it shows Escape does nothing at all.
const ESCAPE_ORDER = [
  'note-fullscreen-overlay',
  'command-palette',
  'settings-modal',
  'security-modal',
  'change-password-modal',
  'import-modal',
  'add-section-modal',
  'totp-modal',
  'backupcode-modal',
  'attachment-viewer-modal',
  'entry-modal',
];

const escape_closers = new Map();

export function register_dialog(id, rules = {}) {
  const overlay = by_id(id);
  if (!overlay) return;
  const entry = { overlay, backdrop_closes: true, keeps_settings: false, ...rules };
  registry.set(id, entry);
  if (rules.on_escape) escape_closers.set(id, rules.on_escape);
  // A press that began inside the box (selecting text, say) and ended on the backdrop is not a
  // click on the backdrop.
  let pressed_inside = false;
  overlay.addEventListener('mousedown', (event) => { pressed_inside = event.target !== overlay; });
  overlay.addEventListener('click', (event) => {
    const on_backdrop = event.target === overlay && !pressed_inside;
    pressed_inside = false;
    if (!on_backdrop || !entry.backdrop_closes || !is_shown(overlay)) return;
    if (entry.on_backdrop) entry.on_backdrop();
    else close_dialog(id);
  });
}

// Layers that are not dialogs (the palette, the note's full screen) take part in the Escape
// order through this.
export function register_escape_closer(id, close) {
  escape_closers.set(id, close);
}

export function is_dialog_open(id) {
  return is_shown(by_id(id));
}

function any_dialog_open() {
  for (const { overlay } of registry.values()) {
    if (is_shown(overlay)) return true;
  }
  return false;
}

export function set_modal_open(open) {
  document.body.classList.toggle('modal-open', !!open);
}

function first_field(overlay) {
  return overlay.querySelector('input:not([type=hidden]):not([disabled]), textarea:not([disabled]), select:not([aria-hidden=true])')
    ?? overlay.querySelector('.modal-actions button:not([disabled])');
}

// The control to give the focus back to: the one that opened the dialog, or, when that one has
// gone with a dialog that closed meanwhile (settings closes as the dialogs it opens open), the
// one that opened that dialog.
function opener_to_refocus(entry) {
  let target = entry.opener;
  const seen = new Set();
  while (target && !is_drawn(target) && !seen.has(target)) {
    seen.add(target);
    const owner = target.closest('.modal-overlay');
    target = owner ? registry.get(owner.id)?.opener ?? null : null;
  }
  return target && is_drawn(target) ? target : null;
}

export function open_dialog(id) {
  const entry = registry.get(id);
  const overlay = entry?.overlay ?? by_id(id);
  if (!overlay) return;
  if (id !== 'settings-modal' && !entry?.keeps_settings && is_dialog_open('settings-modal')) {
    close_dialog('settings-modal');
  }
  if (entry && !is_shown(overlay)) {
    const had_focus = document.activeElement;
    entry.opener = had_focus && had_focus !== document.body && !overlay.contains(had_focus) ? had_focus : null;
  }
  entry?.reset?.(overlay);
  set_modal_open(true);
  show(overlay);
  hold_focus_in(overlay);
  for (const scrolled of [overlay, ...overlay.querySelectorAll('*')]) {
    if (scrolled.scrollTop !== 0) scrolled.scrollTop = 0;
  }
  const target = entry?.focus ? overlay.querySelector(entry.focus) : first_field(overlay);
  focus_control(target);
}

export function close_dialog(id) {
  const entry = registry.get(id);
  const overlay = entry?.overlay ?? by_id(id);
  if (!overlay) return;
  const was_open = is_shown(overlay);
  const focus_was_inside = overlay.contains(document.activeElement);
  // Hidden while it holds the focus, the dialog would stay the engine's place to go on from, at the
  // page's end: with no opener to go back to, Tab would then reach nothing.
  if (focus_was_inside) document.activeElement.blur();
  hide(overlay);
  release_focus_from(overlay);
  if (!any_dialog_open()) set_modal_open(false);
  if (was_open) entry?.on_close?.(overlay);
  if (was_open && entry && (focus_was_inside || document.activeElement === document.body)) {
    focus_control(opener_to_refocus(entry));
  }
}

// Empties a dialog's text fields and hides its error lines: the usual reset.
export function clear_fields(root) {
  for (const field of root.querySelectorAll('input, textarea')) {
    if (field.type === 'checkbox' || field.type === 'radio') field.checked = false;
    else field.value = '';
  }
  for (const line of root.querySelectorAll('.error')) {
    line.textContent = '';
    hide(line);
  }
}

function lock_overlay_shown() {
  return is_shown(by_id('lock-overlay'));
}

// Answers whether Escape closed something.
export function close_top_on_escape() {
  if (lock_overlay_shown()) return false;
  const top = focus_holder();
  const candidates = top ? [top.id] : ESCAPE_ORDER.filter((id) => is_shown(by_id(id)));
  for (const id of candidates) {
    const close = ESCAPE_ORDER.includes(id) ? escape_closers.get(id) : null;
    if (!close) continue;
    close();
    return true;
  }
  return false;
}

// An editor or an add dialog holds what was typed or loaded for an item of the vault. Closed, it
// still holds the last item it showed, which does not outlive the unlocked vault: a lock empties
// it. Open, it lies beneath the lock overlay and is there again, as typed, after unlocking. An
// erased vault takes it along, closed and emptied.
export function forget_editor_contents(id, empty, close) {
  forget_on_lock(() => { if (!is_dialog_open(id)) empty(); });
  forget_on_erase(() => {
    close();
    empty();
  });
}
