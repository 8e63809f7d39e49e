// Entry of the page's script: wires every part once, then starts.
import * as core from './command_client.js';
import { on_close_requested } from './host_bridge.js';
import { by_id } from './dom.js';
import { clear_pending_clipboard } from './clipboard.js';
import { inject_icons } from './icons.js';
import { wire_language_setting } from './language_setting.js';
import { wire_lock_triggers } from './locking.js';
import { wire_onboarding } from './onboarding_screen.js';
import { wire_relock_form } from './relock_form.js';
import { wire_setup_screen } from './setup_screen.js';
import { wire_unlock_screen } from './unlock_screen.js';
import { start_front_end } from './startup.js';

// The section decides which of these show; until then only "Add entry" does.
for (const id of ['add-textfile-btn', 'import-textfile-btn', 'add-totp-btn', 'add-backupcode-btn', 'add-card-btn']) {
  const button = by_id(id);
  if (button) button.style.display = 'none';
}

// Closing the window ends the whole program; every change was saved when it was made, but a
// copied secret waiting to be cleared is cleared first.
on_close_requested(async () => {
  await clear_pending_clipboard();
  core.exit_app().catch(() => {});
}).catch(() => {});

wire_onboarding(by_id('onboarding-screen'));
wire_setup_screen(by_id('setup-screen'));
wire_unlock_screen(by_id('unlock-screen'));
wire_relock_form(by_id('relock-form'));
wire_lock_triggers();
wire_language_setting(by_id('setting-locale'));
inject_icons();

start_front_end();
