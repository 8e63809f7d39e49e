// Entry of the page's script: wires every part once, then starts.
import * as core from './frame/command_client.js';
import { on_close_requested } from './frame/host_bridge.js';
import { by_id } from './frame/dom.js';
import { clear_pending_clipboard } from './shared/clipboard.js';
import { inject_icons } from './frame/icons.js';
import { wire_language_setting } from './frame/language_setting.js';
import { wire_appearance_preview } from './frame/appearance.js';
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
import { wire_search } from './vault/search.js';
import { wire_settings_dialog } from './dialogs/settings.js';
import { wire_security_dialog } from './dialogs/security.js';
import { wire_change_password_dialog } from './dialogs/change_password.js';
import { wire_sidebar } from './vault/sidebar.js';
import { wire_folder_dialogs } from './vault/folder_dialogs.js';
import { wire_section_menu } from './vault/section_menu.js';
import { wire_entry_menu } from './vault/entry_menu.js';
import { wire_palette } from './vault/palette.js';
import { wire_attachment_downloads } from './items/attachment_download.js';
import { wire_attachment_viewer } from './items/attachment_viewer.js';
import { wire_reveal_prompt } from './dialogs/reveal_prompt.js';
import { wire_view_password_dialog } from './dialogs/view_password_dialog.js';
import { wire_totp_dialog } from './items/totp_dialog.js';
import { wire_backup_codes_dialog } from './items/backup_codes_dialog.js';
import { wire_card_editor } from './items/card_editor.js';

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
wire_settings_dialog();
wire_security_dialog();
wire_change_password_dialog();
wire_sidebar();
wire_folder_dialogs();
wire_section_menu();
wire_entry_menu();
wire_palette();
wire_attachment_viewer();
wire_attachment_downloads();
wire_view_password_dialog();
wire_reveal_prompt();
wire_totp_dialog();
wire_backup_codes_dialog();
wire_card_editor();
wire_language_setting(by_id('setting-locale'));
wire_appearance_preview();
wire_search();
inject_icons();

start_front_end();
