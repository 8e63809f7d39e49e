// The start-up sequence: texts first, then what the core says about icons, settings and the
// vault, then the first screen.
import * as core from './frame/command_client.js';
import { apply_translations, set_document_language } from './frame/i18n.js';
import { by_id } from './frame/dom.js';
import { load_vault_settings } from './frame/vault_settings.js';
import { init_custom_selects } from './shared/custom_select.js';
import { read_key, STORAGE_KEYS } from './frame/storage.js';
import { state } from './frame/state.js';
import { is_vault_screen_shown, show_setup_screen, show_unlock_screen } from './frame/screens.js';
import { show_onboarding_screen } from './way_in/onboarding_screen.js';
import { unlock_under_way } from './way_in/unlock_attempt.js';
import { show_vault_screen } from './vault/vault_screen.js';
import { install_context_menu_routing } from './vault/context_menu_routing.js';
import { apply_sidebar_state } from './vault/sidebar.js';

function keep_context_menus_at_body_level() {
  for (const id of ['sidebar-context-menu', 'entry-context-menu']) {
    const menu = by_id(id);
    if (menu && menu.parentElement !== document.body) document.body.appendChild(menu);
  }
}

async function load_allowed_icons() {
  try {
    const icons = await core.list_available_icons();
    if (Array.isArray(icons)) state.allowed_icons = icons;
  } catch {
    // the fallback list stays
  }
}

// When the core cannot say, the unlock screen of the markup stays shown and usable. It is usable
// while the core is asked, too: a password entered before the answers come opens the vault itself
// (the vault screen already shows, or the unlock's answer is on its way and will show it), and the
// start-up then neither opens it again nor goes back to the unlock screen.
async function show_first_screen() {
  const left_to_the_unlock = () => is_vault_screen_shown() || unlock_under_way();
  if (await core.is_unlocked()) {
    if (!left_to_the_unlock()) show_vault_screen();
    return;
  }
  if (await core.vault_exists()) {
    if (!left_to_the_unlock()) show_unlock_screen();
    return;
  }
  const done = read_key(STORAGE_KEYS.onboarding_done);
  if (done === undefined || done === 'true') show_setup_screen();
  else show_onboarding_screen();
}

export async function start_front_end() {
  set_document_language();
  apply_translations(document);
  keep_context_menus_at_body_level();
  install_context_menu_routing();
  await load_allowed_icons();
  await load_vault_settings();
  init_custom_selects();
  apply_sidebar_state();
  try {
    await show_first_screen();
  } catch {
    // start-up stops here
  }
}
