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
