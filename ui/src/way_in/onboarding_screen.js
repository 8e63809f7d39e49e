// The three onboarding steps shown before the first vault exists, and their replay over the
// vault from the settings. The introduction holds the focus as a dialog does: it opens with the
// focus on Next, Tab and Shift+Tab go round its buttons, and during a replay the vault beneath it
// is inert.
import { by_id, hide, is_drawn, is_shown, show, show_instead } from '../frame/dom.js';
import { hold_focus_in, release_focus_from } from '../frame/focus_hold.js';
import { inject_icons } from '../frame/icons.js';
import { STORAGE_KEYS, write_key } from '../frame/storage.js';
import { is_vault_screen_shown, show_setup_screen, switch_screen } from '../frame/screens.js';
import { forget_on_lock } from '../shared/forget.js';
import { focus_control } from '../frame/focus_ring.js';

const LAST_STEP = 3;

function steps(root) {
  return [...root.querySelectorAll('.onboarding-step')];
}

function dots(root) {
  return [...root.querySelectorAll('.onboarding-dot')];
}

function show_onboarding_step(n) {
  const root = by_id('onboarding-screen');
  if (!root || steps(root).length === 0 || dots(root).length === 0) return;
  for (const step of steps(root)) {
    if (step.dataset.step === String(n)) show(step);
    else hide(step);
  }
  for (const dot of dots(root)) {
    const current = dot.dataset.step === String(n);
    dot.classList.toggle('active', current);
    dot.setAttribute('aria-selected', current ? 'true' : 'false');
  }
  const last = n === LAST_STEP;
  const next = by_id('onboarding-next');
  const get_started = by_id('onboarding-get-started');
  const [going, shown] = last ? [next, get_started] : [get_started, next];
  // The focus on the button that goes away moves to the one that takes its place.
  show_instead(going, shown);
}

// The focus starts on Next: otherwise it stays on a field of a screen now hidden, and the first Tab
// leaves the page with nothing to bring it back.
function take_focus() {
  focus_control(by_id('onboarding-next'));
}

export function show_onboarding_screen() {
  const root = by_id('onboarding-screen');
  switch_screen('onboarding-screen');
  show_onboarding_step(1);
  inject_icons(root);
  if (root) hold_focus_in(root);
  take_focus();
}

// The control that had the focus when the replay began gets it back when the replay ends.
let focus_before_replay = null;

export function replay_onboarding() {
  const root = by_id('onboarding-screen');
  const had_focus = document.activeElement;
  focus_before_replay = had_focus && had_focus !== document.body && !root?.contains(had_focus) ? had_focus : null;
  show(root);
  show_onboarding_step(1);
  inject_icons(root);
  if (root) hold_focus_in(root);
  take_focus();
}

function hide_onboarding() {
  const root = by_id('onboarding-screen');
  const focus_was_inside = root?.contains(document.activeElement);
  if (focus_was_inside) document.activeElement.blur();
  hide(root);
  if (root) release_focus_from(root);
  const target = focus_before_replay;
  focus_before_replay = null;
  if (focus_was_inside && is_drawn(target)) focus_control(target);
}

// A lock ends a replay: drawn above everything, it would hide the lock overlay's password field.
forget_on_lock(() => {
  if (is_vault_screen_shown() && is_shown(by_id('onboarding-screen'))) {
    focus_before_replay = null;
    hide_onboarding();
  }
});

// A replay only uncovers the vault again; the first run is remembered and leads to setup.
function finish_onboarding() {
  if (is_vault_screen_shown()) {
    hide_onboarding();
    return;
  }
  write_key(STORAGE_KEYS.onboarding_done, 'true');
  const root = by_id('onboarding-screen');
  if (root) release_focus_from(root);
  show_setup_screen();
}

export function wire_onboarding(root) {
  if (!root) return;
  by_id('onboarding-skip')?.addEventListener('click', finish_onboarding);
  by_id('onboarding-get-started')?.addEventListener('click', finish_onboarding);
  by_id('onboarding-next')?.addEventListener('click', () => {
    const current = steps(root).find((step) => is_shown(step));
    const n = current ? Math.min(Number(current.dataset.step) + 1, LAST_STEP) : 1;
    show_onboarding_step(n);
  });
  for (const dot of dots(root)) {
    dot.addEventListener('click', () => show_onboarding_step(Number(dot.dataset.step)));
  }
}
