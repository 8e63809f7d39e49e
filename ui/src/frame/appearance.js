// Theme, density and motion are attributes of the root element; the style sheet does the rest.

export function apply_appearance(theme, density) {
  const root = document.documentElement;
  root.setAttribute('data-theme', theme ? String(theme) : 'dark');
  root.setAttribute('data-density', density ? String(density) : 'comfortable');
}

export function apply_reduced_motion(on) {
  document.documentElement.setAttribute('data-reduced-motion', on ? 'true' : 'false');
}
