// The language choice: it takes effect at once on every screen and is kept in local storage,
// never in the vault.
import { apply_translations, set_document_language, store_locale, translate } from './i18n.js';
import { by_id } from './dom.js';
import { state } from './state.js';

export function change_language(code) {
  store_locale(code);
  set_document_language();
  apply_translations(document);
  const label = by_id('password-to-view-label');
  if (label) {
    label.textContent = translate(
      state.has_view_password ? 'settings.change_password_to_reveal' : 'settings.set_password_to_reveal',
    );
  }
}

export function wire_language_setting(select) {
  if (!select) return;
  select.addEventListener('change', () => change_language(select.value));
}
