// WebKitGTK draws no focus ring on a control the page focuses itself, even right after a key press; only the
// engine's own Tab draws one. While the keyboard is in use, a control the page gives the focus to (a dialog's first
// control, the replacement of a redrawn one, what a closing layer gives the focus back to) asks for its ring as a
// Tab would; after a pointer press the engine decides, and draws none on a button.
let keys_in_use = false;

export function watch_keyboard_use() {
  document.addEventListener('keydown', () => { keys_in_use = true; }, true);
  document.addEventListener('pointerdown', () => { keys_in_use = false; }, true);
}

export function focus_control(element, options = {}) {
  element?.focus(keys_in_use ? { ...options, focusVisible: true } : options);
}

// For a control given the focus in place of another (a redraw, a swap, a row that went): without the engine's own
// jump, then scrolled just enough to be seen with its ring, since what was drawn around it may have moved it out.
export function focus_in_view(element, options = {}) {
  if (!element) return;
  focus_control(element, { ...options, preventScroll: true });
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}
