// Entry of the page's script: wires every part once, then starts.
import * as core from './frame/command_client.js';
import { on_close_requested } from './frame/host_bridge.js';
import { by_id } from './frame/dom.js';
import { inject_icons } from './frame/icons.js';
import { wire_language_setting } from './dialogs/language_setting.js';
import { wire_appearance_preview } from './frame/appearance.js';
import { wire_lock_triggers } from './way_in/locking.js';
import { wire_onboarding } from './way_in/onboarding_screen.js';
import { wire_relock_form } from './way_in/relock_form.js';
import { wire_setup_screen } from './way_in/setup_screen.js';
import { wire_unlock_screen } from './way_in/unlock_screen.js';
import { start_front_end } from './startup.js';
import { set_vault_screen_opener } from './frame/screens.js';
import { register_views } from './detail/item_views.js';
import { show_vault_screen } from './vault/vault_screen.js';
import { request_entries_early } from './vault/reloads.js';
import { render_entry_detail } from './items/login_detail.js';
import { render_note_detail } from './items/note_detail.js';
import { render_totp_detail } from './items/totp_detail.js';
import { render_backup_codes_detail } from './items/backup_codes_detail.js';
import { render_card_detail } from './items/card_detail.js';
import { open_card_editor } from './items/card_editor.js';
import { open_note_editor, open_new_note_editor } from './items/note_editor.js';
import { wire_reset_confirm } from './way_in/reset_confirm.js';
import { wire_trash_confirm } from './shared/trash_confirm.js';
import { wire_global_keys } from './dialogs/shortcuts.js';
import { open_entry_editor, open_entry_editor_for_edit, wire_entry_editor } from './items/entry_editor.js';
import { wire_templates_dialog } from './items/templates_dialog.js';
import { wire_note_editor } from './items/note_editor.js';
import { wire_note_fullscreen } from './items/note_fullscreen.js';
import { wire_note_import } from './items/note_import.js';
import { wire_note_viewer } from './items/note_viewer.js';
import { wire_plain_copy } from './items/note_plain_copy.js';
import { wire_selection_copy } from './shared/selection_copy.js';
import { watch_keyboard_use } from './frame/focus_ring.js';
import { wire_search } from './vault/search.js';
import { wire_settings_dialog } from './dialogs/settings.js';
import { wire_security_dialog } from './dialogs/security.js';
import { wire_change_password_dialog } from './dialogs/change_password.js';
import { wire_sidebar } from './vault/sidebar.js';
import { wire_folder_dialogs } from './vault/folder_dialogs.js';
import { wire_section_menu } from './vault/section_menu.js';
import { wire_entry_menu } from './vault/entry_menu.js';
import { wire_palette } from './dialogs/palette.js';
import { wire_attachment_downloads } from './items/attachment_download.js';
import { wire_attachment_viewer } from './items/attachment_viewer.js';
import { wire_reveal_prompt } from './dialogs/reveal_prompt.js';
import { wire_view_password_dialog } from './dialogs/view_password_dialog.js';
import { wire_totp_dialog } from './items/totp_dialog.js';
import { wire_backup_codes_dialog } from './items/backup_codes_dialog.js';
import { wire_card_editor } from './items/card_editor.js';
import { wire_sort_control } from './vault/sort_control.js';
import { wire_row_window } from './vault/list_window.js';
import { wire_credits_dialog } from './dialogs/credits.js';
import { wire_erase_dialog } from './dialogs/erase.js';
import { wire_export_to_clipboard_dialog } from './dialogs/export.js';
import { wire_export_to_file_dialog } from './dialogs/export_to_file.js';
import { wire_import_dialog } from './dialogs/import.js';

// The lists and menus open each kind's views through this registry.
register_views('entries', {
  render_detail: render_entry_detail,
  open_editor: (entry) => (entry ? open_entry_editor_for_edit(entry) : open_entry_editor()),
});
register_views('textFiles', {
  render_detail: render_note_detail, open_editor: (note) => (note ? open_note_editor(note) : open_new_note_editor()),
});
register_views('totp', { render_detail: render_totp_detail });
register_views('backupCodes', { render_detail: render_backup_codes_detail });
register_views('cards', { render_detail: render_card_detail, open_editor: (card) => open_card_editor(card?.id ?? null) });
set_vault_screen_opener(show_vault_screen, request_entries_early);

// The section decides which of these show; until then only "Add entry" does.
for (const id of ['add-textfile-btn', 'import-textfile-btn', 'add-totp-btn', 'add-backupcode-btn', 'add-card-btn']) {
  const button = by_id(id);
  if (button) button.style.display = 'none';
}

// Closing the window ends the whole program; every change was saved when it was made. A copied
// secret waiting to be cleared is cleared by the program itself on every way out.
on_close_requested(() => {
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
wire_selection_copy();
watch_keyboard_use();
wire_entry_editor();
wire_templates_dialog();
wire_note_editor();
wire_note_import();
wire_note_viewer();
wire_plain_copy();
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
wire_sort_control();
wire_row_window(by_id('entry-list'));
wire_export_to_clipboard_dialog();
wire_export_to_file_dialog();
wire_import_dialog();
wire_erase_dialog();
wire_credits_dialog();
wire_language_setting(by_id('setting-locale'));
wire_appearance_preview();
wire_search();
inject_icons();

start_front_end();
