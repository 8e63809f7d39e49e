// The one-line notice at the bottom of the window. A new toast replaces the one showing.
import { by_id } from '../frame/dom.js';
import { forget_on_erase } from './forget.js';

let toast_timer = null;

const TOAST_MS = 2200;

function hide_toast() {
  if (toast_timer !== null) clearTimeout(toast_timer);
  toast_timer = null;
  const container = by_id('toast-container');
  if (!container) return;
  container.className = 'toast-container';
  container.textContent = '';
}

// A notice about the old vault (a saved file's path, say) never stays on the setup screen.
forget_on_erase(hide_toast);

export function show_toast(message, type = 'info') {
  const container = by_id('toast-container');
  if (!container) return;
  if (toast_timer !== null) clearTimeout(toast_timer);
  container.textContent = message ?? '';
  container.className = `toast-container toast-visible toast-${type}`;
  toast_timer = setTimeout(() => {
    container.className = 'toast-container';
    toast_timer = null;
  }, TOAST_MS);
}
