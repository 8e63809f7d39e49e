// The reveal of a card's number, security code and cardholder in its detail: each field alone
// through its eye button, or all three with "View card", behind the password to reveal and
// only for the reveal time, each field on its own timer. While a password to reveal is set, a
// masked field cannot be copied.
import { inject_icons } from '../frame/icons.js';
import { state } from '../frame/state.js';
import { copy_locked_text } from '../frame/text.js';
import { show_toast } from '../shared/toast.js';
import { copy_to_clipboard } from '../shared/clipboard.js';
import { forget_on_lock, lock_epoch } from '../shared/forget.js';
import { require_reveal_password } from '../shared/reveal_gate.js';
import { show_instead } from '../frame/dom.js';

// Places in reveal_timers.
const TIMER = Object.freeze({ number: 0, cvv: 1, cardholder_name: 2, whole: 3 });
const reveal_timers = [null, null, null, null];

// Whether a revealed value is still waiting to be masked again.
export const card_reveal_pending = () => reveal_timers.some((timer) => timer !== null);

const MASKED_CLASS = 'field-value-masked';

function cancel_timer(index) {
  const timer = reveal_timers[index];
  if (timer !== null) clearTimeout(timer);
  reveal_timers[index] = null;
}

export function cancel_card_reveal_timers() {
  for (const index of Object.values(TIMER)) cancel_timer(index);
}

function set_eye(field, icon) {
  if (!field.eye) return;
  const holder = field.eye.querySelector('[data-icon]');
  holder.setAttribute('data-icon', icon);
  holder.replaceChildren();
  inject_icons(field.eye);
}

const is_masked = (field) => field.value_el.classList.contains(MASKED_CLASS);

function mask(field) {
  field.value_el.textContent = field.masked;
  field.value_el.classList.add(MASKED_CLASS);
  set_eye(field, 'eye');
}

function unmask(field) {
  field.value_el.textContent = field.clear;
  field.value_el.classList.remove(MASKED_CLASS);
  set_eye(field, 'eyeOff');
}

// fields: { number, cvv, cardholder_name } each { value, masked, clear, value_el, eye }, where
// value is the stored text ('' when the card has none); view and hide are the whole-card buttons.
export function card_reveal_controls({ root, fields, view, hide: hide_button }) {
  const present = Object.entries(fields).filter(([, field]) => field.value !== '');
  const drawn_in = lock_epoch();
  const still_here = () => root.isConnected && drawn_in === lock_epoch();

  function reveal_alone(key) {
    const field = fields[key];
    cancel_timer(TIMER[key]);
    unmask(field);
    reveal_timers[TIMER[key]] = setTimeout(() => {
      reveal_timers[TIMER[key]] = null;
      mask(field);
    }, state.reveal_timeout_ms);
  }

  function show_view_button() {
    show_instead(hide_button, view);
  }

  function mask_all() {
    for (const [, field] of present) mask(field);
    show_view_button();
  }

  function toggle(key) {
    const field = fields[key];
    if (field.value === '') return;
    if (!is_masked(field)) {
      cancel_timer(TIMER[key]);
      mask(field);
      return;
    }
    require_reveal_password(() => {
      if (!still_here()) return;
      if (is_masked(field)) reveal_alone(key);
      else {
        cancel_timer(TIMER[key]);
        mask(field);
      }
    });
  }

  function view_card() {
    require_reveal_password(() => {
      if (!still_here()) return;
      cancel_card_reveal_timers();
      for (const [, field] of present) unmask(field);
      show_instead(view, hide_button);
      reveal_timers[TIMER.whole] = setTimeout(() => {
        reveal_timers[TIMER.whole] = null;
        mask_all();
      }, state.reveal_timeout_ms);
    });
  }

  function hide_card() {
    cancel_timer(TIMER.whole);
    mask_all();
  }

  function copy(key) {
    const field = fields[key];
    if (field.value === '') return;
    if (state.has_view_password && is_masked(field)) {
      show_toast(copy_locked_text(), 'error');
      return;
    }
    copy_to_clipboard(field.value);
  }

  for (const [key, field] of Object.entries(fields)) field.eye?.addEventListener('click', () => toggle(key));
  view.addEventListener('click', view_card);
  hide_button.addEventListener('click', hide_card);
  return { copy };
}

// A lock empties the panel, the card drawing with it; its timers go too.
forget_on_lock(cancel_card_reveal_timers);
