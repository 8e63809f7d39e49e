// Theme, density and motion are attributes of the root element; the style sheet does the rest.
import { by_id } from './dom.js';
import { DEFAULT_DENSITY, DEFAULT_THEME } from './setting_defaults.js';

export function apply_appearance(theme, density) {
  const root = document.documentElement;
  root.setAttribute('data-theme', theme ? String(theme) : DEFAULT_THEME);
  root.setAttribute('data-density', density ? String(density) : DEFAULT_DENSITY);
}

export function apply_reduced_motion(on) {
  document.documentElement.setAttribute('data-reduced-motion', on ? 'true' : 'false');
}

// Picking a theme or a density in the settings shows it at once, with the other select's
// current value; nothing is saved until the settings are. The listener sits on the document so
// it holds for the selects whenever their dialog is built.
export function wire_appearance_preview() {
  document.addEventListener('change', (event) => {
    const id = event.target?.id;
    if (id !== 'setting-theme' && id !== 'setting-density') return;
    if (!event.target.value) return;
    apply_appearance(by_id('setting-theme')?.value, by_id('setting-density')?.value);
  });
}
