// Loading the six item lists into FrontEndState after the vault opens. Each load runs on
// its own; a failure keeps the list the page had.
import * as core from './command_client.js';
import { state } from './state.js';

const LOADS = [
  ['entries', core.list_entries],
  ['folders', core.list_folders],
  ['text_files', core.list_text_files],
  ['totp_entries', core.list_totp_entries],
  ['backup_code_entries', core.list_backup_code_entries],
  ['cards', core.list_cards],
];

export function start_list_reloads() {
  return LOADS.map(async ([key, load]) => {
    try {
      const answer = await load();
      if (Array.isArray(answer?.[key])) state[key] = answer[key];
    } catch {
      // the list stays as it was
    }
  });
}
