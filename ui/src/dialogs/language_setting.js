// The language choice: it takes effect at once on every screen and is kept in local storage,
// never in the vault.
import { apply_translations, set_document_language, store_locale, translate } from '../frame/i18n.js';
import { by_id } from '../frame/dom.js';
import { state } from '../frame/state.js';
import { refresh_custom_selects } from '../shared/custom_select.js';
import { update_search_placeholder } from '../vault/search.js';
import { redraw_shown_items } from '../vault/selection.js';

// The settings row names what its button does next, in the page's language.
export function show_password_to_reveal_label() {
  const label = by_id('password-to-view-label');
  if (label) {
    label.textContent = translate(
      state.has_view_password ? 'settings.change_password_to_reveal' : 'settings.set_password_to_reveal',
    );
  }
}

export function change_language(code) {
  store_locale(code);
  set_document_language();
  apply_translations(document);
  show_password_to_reveal_label();
  // The translation pass rewrote the options of every select (the settings' and the list's sort
  // order) and the search field's markup placeholder; each shows its current value again. The
  // list and the open detail, drawn by script, are drawn again.
  refresh_custom_selects();
  update_search_placeholder();
  redraw_shown_items();
}

export function wire_language_setting(select) {
  if (!select) return;
  select.addEventListener('change', () => change_language(select.value));
}
