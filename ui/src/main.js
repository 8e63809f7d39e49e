// Entry of the page's script: wires every part once, then starts.
import * as core from './command_client.js';
import { on_close_requested } from './host_bridge.js';
import { by_id } from './dom.js';
import { inject_icons } from './icons.js';
import { wire_language_setting } from './language_setting.js';
import { start_front_end } from './startup.js';

// The section decides which of these show; until then only "Add entry" does.
for (const id of ['add-textfile-btn', 'import-textfile-btn', 'add-totp-btn', 'add-backupcode-btn', 'add-card-btn']) {
  const button = by_id(id);
  if (button) button.style.display = 'none';
}

// Closing the window ends the whole program; every change was saved when it was made.
on_close_requested(() => {
  core.exit_app().catch(() => {});
}).catch(() => {});

wire_language_setting(by_id('setting-locale'));
inject_icons();

start_front_end();
