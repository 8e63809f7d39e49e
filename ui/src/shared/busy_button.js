// An action that calls the core runs once at a time: its busy flag is set, its button is
// disabled and relabelled while it runs, and all three come back in every outcome. A second
// press while it runs does nothing and answers undefined. A disabled button drops the focus to
// the page's body: when it had the focus and nothing else took it meanwhile, it takes it back once
// it works again, so the next Tab goes on from it rather than from the header.
//
// The flags are named by their action ('saving_note', 'unlocking' …); only the action's own
// module asks after its flag.
import { is_drawn } from '../frame/dom.js';
import { focus_control } from '../frame/focus_ring.js';

const running = new Set();

export function is_busy(flag) {
  return running.has(flag);
}

// The node that carries a button's words: a child marked data-i18n (so the icon beside it
// stays), else the button itself.
function label_node(button) {
  return button.querySelector('[data-i18n]') ?? button;
}

// Not when the button went (a dialog that closed, a screen left behind): the focus is then where
// that closing put it.
function give_focus_back(button) {
  const now = document.activeElement;
  if (now !== null && now !== document.body && now !== button) return;
  if (is_drawn(button)) focus_control(button, { preventScroll: true });
}

export async function run_busy(flag, button, busy_label, task) {
  if (running.has(flag)) return undefined;
  running.add(flag);
  const label = button ? label_node(button) : null;
  const before = label?.textContent;
  const had_focus = !!button && document.activeElement === button;
  if (button) button.disabled = true;
  if (label && busy_label) label.textContent = busy_label;
  try {
    return await task();
  } finally {
    running.delete(flag);
    if (button) button.disabled = false;
    if (label && busy_label) label.textContent = before;
    if (had_focus) give_focus_back(button);
  }
}
