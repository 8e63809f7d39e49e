// The program's native open and save dialogs. While one is open the window loses focus to
// it, which must not count as the user leaving the vault.
import { open_file_dialog, save_file_dialog } from './host_bridge.js';

// How many of the program's native file dialogs are open.
let open_dialogs = 0;

export const native_dialog_open = () => open_dialogs > 0;

async function while_dialog_open(run) {
  open_dialogs += 1;
  try {
    return await run();
  } finally {
    open_dialogs -= 1;
  }
}

export function choose_file_to_open(options) {
  return while_dialog_open(() => open_file_dialog(options));
}

export function choose_file_to_save(options) {
  return while_dialog_open(() => save_file_dialog(options));
}
