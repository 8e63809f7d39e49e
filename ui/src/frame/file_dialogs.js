// The program's native open and save dialogs. While one is open the window loses focus to
// it, which must not count as the user leaving the vault.
import { open_file_dialog, save_file_dialog } from './host_bridge.js';
import { state } from './state.js';

async function while_dialog_open(run) {
  state.native_dialogs_open += 1;
  try {
    return await run();
  } finally {
    state.native_dialogs_open -= 1;
  }
}

export function choose_file_to_open(options) {
  return while_dialog_open(() => open_file_dialog(options));
}

export function choose_file_to_save(options) {
  return while_dialog_open(() => save_file_dialog(options));
}
