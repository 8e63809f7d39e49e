// One reload per item kind: it fetches the kind's list, puts it in FrontEndState and, when the
// kind's section shows, redraws it. (First version.)
import * as core from '../frame/command_client.js';
import { state } from '../frame/state.js';
import { ITEM_KINDS } from './item_kinds.js';
import { LIST_RENDERERS } from './lists.js';
import { render_folders } from './sidebar.js';

async function reload(kind) {
  const { list, load, answer_key } = ITEM_KINDS[kind];
  try {
    const answer = await load();
    state[list] = Array.isArray(answer?.[answer_key]) ? answer[answer_key] : [];
  } catch {
    // the list stays as it was
  }
  if (state.section === kind) LIST_RENDERERS[kind]();
}

export const reload_entries = () => reload('entries');
export const reload_text_files = () => reload('textFiles');
export const reload_totp_entries = () => reload('totp');
export const reload_backup_code_entries = () => reload('backupCodes');
export const reload_cards = () => reload('cards');

export function reload_all_items() {
  return Promise.all([reload_entries(), reload_text_files(), reload_totp_entries(), reload_backup_code_entries(), reload_cards()]);
}

// The folders, for the sidebar and the editors' folder choice.
export async function reload_folders() {
  try {
    const answer = await core.list_folders();
    if (Array.isArray(answer?.folders)) state.folders = answer.folders;
  } catch {
    // the folders stay as they were
  }
  render_folders();
}
