// The opaque layer that covers the vault screen after a lock, with its form to unlock again.
import { by_id, clear_message, is_drawn } from '../frame/dom.js';
import { set_lock_overlay_shown } from '../frame/screens.js';
import { focus_control } from '../frame/focus_ring.js';

// The control that had the focus when the vault locked gets it back on unlocking. Without it the
// engine would go on from the hidden form, past the end of the page, and Tab would reach nothing.
let focus_before_lock = null;

export function show_lock_overlay() {
  const overlay = by_id('lock-overlay');
  const had_focus = document.activeElement;
  if (overlay && overlay.classList.contains('hidden')) {
    focus_before_lock = had_focus && had_focus !== document.body && !overlay.contains(had_focus) ? had_focus : null;
  }
  set_lock_overlay_shown(true);
  const field = by_id('relock-password');
  if (field) field.value = '';
  clear_message(by_id('relock-error'));
  field?.focus();
}

export function hide_lock_overlay() {
  const field = by_id('relock-password');
  if (field && document.activeElement === field) field.blur();
  set_lock_overlay_shown(false);
  if (field) field.value = '';
  const target = focus_before_lock;
  focus_before_lock = null;
  if (is_drawn(target) && document.activeElement === document.body) {
    focus_control(target, { preventScroll: true });
  }
}
