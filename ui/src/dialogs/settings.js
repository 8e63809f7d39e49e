// The settings dialog. Each opening loads the form afresh from the vault and local storage;
// Done, Escape and the backdrop apply the form to the page and save it, while the buttons that
// lead on to another vault-wide dialog close it without saving. Theme and density preview live.
//
// Only a form that finished loading is ever saved: closing before get_settings answered, or
// after it failed, just closes (saving the markup's defaults would overwrite the vault). And an
// opening waits for a save still in flight, so the form never shows the settings from before it.
import * as core from '../frame/command_client.js';
import { by_id } from '../frame/dom.js';
import { inject_icons } from '../frame/icons.js';
import { read_key, STORAGE_KEYS } from '../frame/storage.js';
import { show_toast } from '../shared/toast.js';
import { is_busy, run_busy } from '../shared/busy_button.js';
import { init_custom_selects } from '../shared/custom_select.js';
import { close_dialog, is_dialog_open, open_dialog, register_dialog } from '../shared/dialogs.js';
import { replay_onboarding } from '../way_in/onboarding_screen.js';
import { open_change_password_dialog } from './change_password.js';
import { play_credits_video } from './credits.js';
import { open_erase_dialog } from './erase.js';
import { open_export_dialog } from './export.js';
import { open_export_to_file_dialog } from './export_to_file.js';
import { open_import_dialog } from './import.js';
import { format_relative_time } from './relative_time.js';
import { open_security_dialog } from './security.js';
import {
  apply_settings_form, bind_settings_toggle, fill_settings_form, read_settings_form, SWITCHES,
} from './settings_form.js';
import { open_view_password_dialog } from './view_password_dialog.js';

// Counts the dialog's openings and closings; late answers compare it.
let settings_opening = 0;
// The open form holds the vault's settings, so closing may save it.
let form_loaded = false;
// The save still in flight (a promise that never rejects), or null.
let pending_save = null;

export const settings_form_loaded = () => form_loaded;

// Whether a save of the form is still waiting for the core.
export const settings_saving = () => pending_save !== null || is_busy('saving_settings');

const DIALOG = 'settings-modal';

const dialog = () => by_id(DIALOG);

function show_app_version(answer) {
  const name = typeof answer?.name === 'string' && answer.name !== '' ? answer.name : 'Quorix';
  const version = typeof answer?.version === 'string' && answer.version !== '' ? answer.version : '—';
  by_id('settings-app-name').textContent = name;
  by_id('settings-app-version').textContent = `v${version}`;
}

// Answers whether the form now holds the vault's settings. `opening` is the opening it serves:
// once the dialog has closed or opened again, its answers are dropped.
async function load_settings_form(opening = settings_opening) {
  const still_open = () => opening === settings_opening && is_dialog_open(DIALOG);
  const last_unlock = read_key(STORAGE_KEYS.last_unlock);
  by_id('setting-last-unlock').textContent = last_unlock === undefined ? '—' : format_relative_time(last_unlock);
  try {
    const version = await core.get_app_version();
    if (still_open()) show_app_version(version);
  } catch {
    if (still_open()) by_id('settings-app-version').textContent = '—';
  }
  let settings;
  try {
    settings = await core.get_settings();
  } catch {
    return false;
  }
  if (!still_open()) return false;
  fill_settings_form(dialog(), settings ?? {});
  return true;
}

export async function open_settings() {
  settings_opening += 1;
  const opening = settings_opening;
  form_loaded = false;
  open_dialog(DIALOG);
  await pending_save;
  if (opening !== settings_opening) return;
  const loaded = await load_settings_form(opening);
  if (opening !== settings_opening) return;
  form_loaded = loaded;
  init_custom_selects(dialog());
  inject_icons(dialog());
}

// Hides the dialog and saves nothing; whatever was edited in it is dropped.
function close_settings() {
  close_dialog(DIALOG);
}

function save_settings(request) {
  return core.update_settings(request);
}

// Done, Escape and the backdrop. The dialog is gone before the save completes; only a failure
// is shown. `failure_text` words the toast for the way it was closed.
function close_with_saving(failure_text) {
  if (!is_dialog_open(DIALOG)) return;
  if (!form_loaded) {
    close_settings();
    return;
  }
  const request = read_settings_form();
  apply_settings_form(request);
  close_settings();
  const saving = run_busy('saving_settings', null, null, async () => {
    try {
      await save_settings(request);
    } catch (e) {
      show_toast(failure_text(e), 'error');
    }
  });
  pending_save = saving;
  saving.finally(() => {
    if (pending_save === saving) pending_save = null;
  });
}

const close_after_done = () => close_with_saving((e) => `Failed to save settings: ${core.failure_text_whole(e)}`);
const close_quietly_saving = () => close_with_saving(() => 'Failed to save');

// The buttons that lead on to another dialog drop the form first; the settings do not come back
// when that dialog closes.
function leads_on(button_id, open_next) {
  by_id(button_id)?.addEventListener('click', () => {
    close_settings();
    open_next();
  });
}

// A list opened near the foot of the scrolling body would be cut off by it; bring it into view
// once the select has opened.
function keep_open_lists_in_view() {
  for (const select of dialog().querySelectorAll('.custom-select')) {
    select.querySelector('.custom-select-trigger')?.addEventListener('click', () => setTimeout(() => {
      if (select.classList.contains('open')) select.querySelector('.custom-select-dropdown')?.scrollIntoView({ block: 'nearest' });
    }, 0));
  }
}

export function wire_settings_dialog() {
  register_dialog(DIALOG, {
    on_backdrop: close_quietly_saving,
    on_escape: close_quietly_saving,
    focus: '.settings-modal',
    on_close: () => {
      settings_opening += 1;
      form_loaded = false;
    },
  });
  by_id('settings-btn')?.addEventListener('click', () => { open_settings(); });
  by_id('settings-close')?.addEventListener('click', close_after_done);
  for (const { id } of SWITCHES) bind_settings_toggle(id);
  keep_open_lists_in_view();
  leads_on('security-info-btn', open_security_dialog);
  leads_on('change-password-btn', open_change_password_dialog);
  leads_on('export-btn', open_export_dialog);
  leads_on('export-to-file-btn', open_export_to_file_dialog);
  leads_on('import-btn', open_import_dialog);
  leads_on('erase-data-btn', open_erase_dialog);
  leads_on('settings-onboarding-replay', replay_onboarding);
  // These open over the settings, which stay open beneath.
  by_id('password-to-view-btn')?.addEventListener('click', () => open_view_password_dialog());
  by_id('credits-miraq-btn')?.addEventListener('click', () => play_credits_video());
}
