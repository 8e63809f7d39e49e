// An action that calls the core runs once at a time: its busy flag in FrontEndState is set,
// its button is disabled and relabelled while it runs, and both come back in every outcome.
// A second press while it runs does nothing and answers undefined.
import { state } from '../frame/state.js';

// The node that carries a button's words: a child marked data-i18n (so the icon beside it
// stays), else the button itself.
function label_node(button) {
  return button.querySelector('[data-i18n]') ?? button;
}

export async function run_busy(flag, button, busy_label, task) {
  if (state[flag]) return undefined;
  state[flag] = true;
  const label = button ? label_node(button) : null;
  const before = label?.textContent;
  if (button) button.disabled = true;
  if (label && busy_label) label.textContent = busy_label;
  try {
    return await task();
  } finally {
    state[flag] = false;
    if (button) button.disabled = false;
    if (label && busy_label) label.textContent = before;
  }
}
