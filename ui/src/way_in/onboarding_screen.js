// The three onboarding steps shown before the first vault exists, and their replay over the
// vault from the settings.
import { by_id, hide, show, is_shown } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { STORAGE_KEYS, write_key } from '../frame/storage.js';
import { is_vault_screen_shown, show_setup_screen, switch_screen } from '../frame/screens.js';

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
  const had_focus = going !== null && document.activeElement === going;
  hide(going);
  show(shown);
  if (had_focus) shown?.focus();
}

export function show_onboarding_screen() {
  switch_screen('onboarding-screen');
  show_onboarding_step(1);
  inject_icons(by_id('onboarding-screen'));
}

export function replay_onboarding() {
  show(by_id('onboarding-screen'));
  show_onboarding_step(1);
  inject_icons(by_id('onboarding-screen'));
}

function hide_onboarding() {
  hide(by_id('onboarding-screen'));
}

// A replay only uncovers the vault again; the first run is remembered and leads to setup.
function finish_onboarding() {
  if (is_vault_screen_shown()) {
    hide_onboarding();
    return;
  }
  write_key(STORAGE_KEYS.onboarding_done, 'true');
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
