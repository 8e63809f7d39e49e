// The page's one way to the core: one operation per core command, named after it.
// Operations build the argument object and hand back the answer unchanged; they never retry,
// time out or queue, and a failure reaches the caller as an Error carrying the error text.
import { invoke } from './host_bridge.js';
import { translate_core_text } from './i18n.js';

// Fields whose value is absent are left out of the argument object; null is sent as null.
function without_absent(record) {
  const out = {};
  for (const [key, value] of Object.entries(record ?? {})) {
    if (value !== undefined) out[key] = value;
  }
  return out;
}

function send(cmd, args) {
  return invoke(cmd, args ? without_absent(args) : {});
}

const with_request = (cmd) => (request) => send(cmd, { request: without_absent(request) });
const with_id = (cmd) => (id) => send(cmd, { id });
const with_id_request = (cmd) => (id) => send(cmd, { request: { id } });
const without_args = (cmd) => () => send(cmd);

const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function is_uuid(value) {
  return typeof value === 'string' && UUID_PATTERN.test(value);
}

// folder_id goes out only when it names a folder (the filter may also be null or "notes").
function with_checked_folder(request) {
  const { folder_id, ...rest } = request ?? {};
  return is_uuid(folder_id) ? { ...rest, folder_id } : rest;
}

// The core's texts never start with "Error"; the host's or a wrapped failure may.
const ERROR_PREFIX = /^error:?\s*/i;

// Failure texts are for showing: the core's answers that the dictionaries hold come in the
// page's language.
export function failure_text(error) {
  const text = error instanceof Error ? error.message : String(error ?? '');
  return translate_core_text(text.replace(ERROR_PREFIX, ''));
}

export function failure_text_whole(error) {
  return translate_core_text(error instanceof Error ? error.message : String(error ?? ''));
}

// Vault security and lifecycle
export const vault_exists = without_args('vault_exists');
export const is_unlocked = without_args('is_unlocked');
export const create_vault = (password) => send('create_vault', { request: { password } });
export const unlock = (password) => send('unlock', { request: { password } });
export const lock = without_args('lock');
export const reset_vault = without_args('reset_vault');
export const verify_master_password = (password) => send('verify_master_password', { request: { password } });
export const erase_vault = (password) => send('erase_vault', { request: { password } });
export const change_master_password = (current_password, new_password) =>
  send('change_master_password', { request: { current_password, new_password } });
export const verify_security = without_args('verify_security');
export const get_settings = without_args('get_settings');
export const update_settings = with_request('update_settings');
export const set_view_password = (new_password, confirm_password, current_password) =>
  send('set_view_password', {
    request: { current_password: current_password ?? null, new_password, confirm_password },
  });
export const remove_view_password = without_args('remove_view_password');
export const verify_view_password = (password) => send('verify_view_password', { request: { password } });
export const generate_password = (request) => send('generate_password', { request: without_absent(request) });
export const get_app_version = without_args('get_app_version');
export const export_vault = (options) =>
  send('export_vault', options ? { request: { redact_passwords: options.redact_passwords } } : {});
export const write_export_file = (path, contents) => send('write_export_file', { path, contents });
export const read_import_file = (path) => send('read_import_file', { path });
export const import_vault = (data) => send('import_vault', { data });

// Entries, folders and cards
export const list_entries = without_args('list_entries');
export const get_entry = with_id('get_entry');
export const add_entry = (request) => send('add_entry', { request: without_absent(with_checked_folder(request)) });
export const update_entry = with_request('update_entry');
export const delete_entry = with_id_request('delete_entry');
export const reorder_entries = (ordered_ids) => send('reorder_entries', { request: { ordered_ids } });
export const touch_entry_used = with_id('touch_entry_used');
export const list_folders = without_args('list_folders');
export const add_folder = with_request('add_folder');
export const update_folder = with_request('update_folder');
export const delete_folder = with_id_request('delete_folder');
export const reorder_folders = (ordered_ids) => send('reorder_folders', { request: { ordered_ids } });
export const list_cards = without_args('list_cards');
export const get_card = with_id('get_card');
export const add_card = with_request('add_card');
export const update_card = with_request('update_card');
export const delete_card = with_id_request('delete_card');
export const list_available_icons = without_args('list_available_icons');

// Authenticator codes, notes and attachments
export const list_totp_entries = without_args('list_totp_entries');
export const add_totp_entry = with_request('add_totp_entry');
export const update_totp_entry = with_request('update_totp_entry');
export const delete_totp_entry = with_id_request('delete_totp_entry');
export const get_totp_code = with_id('get_totp_code');
export const list_backup_code_entries = without_args('list_backup_code_entries');
export const get_backup_code_entry = with_id('get_backup_code_entry');
export const add_backup_code_entry = with_request('add_backup_code_entry');
export const update_backup_code_entry = with_request('update_backup_code_entry');
export const delete_backup_code_entry = with_id_request('delete_backup_code_entry');
export const mark_backup_code_used = (id, index) => send('mark_backup_code_used', { request: { id, index } });
export const list_text_files = without_args('list_text_files');
export const get_text_file = with_id('get_text_file');
export const add_text_file = (request) =>
  send('add_text_file', { request: without_absent(with_checked_folder(request)) });
export const update_text_file = with_request('update_text_file');
export const delete_text_file = with_id_request('delete_text_file');
export const list_attachments = (entry_id) => send('list_attachments', { request: { entry_id } });
export const get_attachment = with_id('get_attachment');
export const add_attachment = (entry_id, path) => send('add_attachment', { request: { entry_id, path } });
export const delete_attachment = with_id('delete_attachment');

// Host
export const exit_app = without_args('exit_app');
export const open_devtools = without_args('open_devtools');
