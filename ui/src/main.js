// Entry of the page's script: wires every part once, then starts.
import * as core from './frame/command_client.js';
import { on_close_requested } from './frame/host_bridge.js';
import { by_id } from './frame/dom.js';
import { clear_pending_clipboard } from './shared/clipboard.js';
import { inject_icons } from './frame/icons.js';
import { wire_language_setting } from './frame/language_setting.js';
import { wire_lock_triggers } from './way_in/locking.js';
import { wire_onboarding } from './way_in/onboarding_screen.js';
import { wire_relock_form } from './way_in/relock_form.js';
import { wire_setup_screen } from './way_in/setup_screen.js';
import { wire_unlock_screen } from './way_in/unlock_screen.js';
import { start_front_end } from './frame/startup.js';
import { wire_reset_confirm } from './way_in/reset_confirm.js';
import { wire_trash_confirm } from './vault/trash_confirm.js';
import { wire_global_keys } from './vault/shortcuts.js';
import { wire_entry_editor } from './items/entry_editor.js';
import { wire_templates_dialog } from './items/templates_dialog.js';
import { wire_note_editor } from './items/note_editor.js';
import { wire_note_fullscreen } from './items/note_fullscreen.js';
import { wire_note_import } from './items/note_import.js';
import { wire_note_viewer } from './items/note_viewer.js';
import { wire_credits_dialog } from './dialogs/credits.js';
import { wire_erase_dialog } from './dialogs/erase.js';
import { wire_export_to_clipboard_dialog } from './dialogs/export.js';
import { wire_export_to_file_dialog } from './dialogs/export_to_file.js';
import { wire_import_dialog } from './dialogs/import.js';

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
wire_reset_confirm();
wire_trash_confirm();
wire_global_keys();
wire_entry_editor();
wire_templates_dialog();
wire_note_editor();
wire_note_import();
wire_note_viewer();
wire_note_fullscreen();
wire_export_to_clipboard_dialog();
wire_export_to_file_dialog();
wire_import_dialog();
wire_erase_dialog();
wire_credits_dialog();
wire_language_setting(by_id('setting-locale'));
inject_icons();

start_front_end();
