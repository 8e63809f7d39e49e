// A field whose text can be masked, and the eye button beside it that shows or hides it. Whether
// the text shows is the field's type, never read back from its text.
import { inject_icons } from '../frame/icons.js';

// labels: { show_label, hide_label }, what the button says it will do.
export function set_field_shown(field, toggle, shown, { show_label, hide_label }) {
  if (field) field.type = shown ? 'text' : 'password';
  if (!toggle) return;
  const label = shown ? hide_label : show_label;
  toggle.setAttribute('title', label);
  toggle.setAttribute('aria-label', label);
  const icon = document.createElement('span');
  icon.setAttribute('data-icon', shown ? 'eyeOff' : 'eye');
  toggle.replaceChildren(icon);
  inject_icons(toggle);
}

export function is_field_shown(field) {
  return field?.type === 'text';
}
