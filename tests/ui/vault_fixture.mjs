// What the vault-screen suites share: a vault seeded through the core before the page opens,
// the wait for the vault screen to be drawn, and a few looks into the page.
import { wait_for_screen } from './harness.mjs';

export const PASSWORD = 'Correct-Horse-42';

// A `prepare` that creates a vault with these folders (a name, or [name, icon]) and entries
// (add_entry requests; `folder` is the index of one of the folders).
export const vault_with = ({ folders = [], entries = [] } = {}) => async (core) => {
  await core.call('create_vault', { request: { password: PASSWORD } });
  const ids = [];
  for (const folder of folders) {
    const [name, icon] = Array.isArray(folder) ? folder : [folder, undefined];
    ids.push(await core.call('add_folder', { request: icon ? { name, icon } : { name } }));
  }
  for (const { folder, ...entry } of entries) {
    await core.call('add_entry', { request: folder === undefined ? entry : { ...entry, folder_id: ids[folder] } });
  }
};

// Waits until the vault screen shows this many folder items and list rows. It also puts the
// page's state where synchronous wait conditions can read it (window.__state).
export async function open_vault(page, { folders = 0, rows = 0 } = {}) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(async () => { window.__state = (await import('/src/frame/state.js')).state; });
  await page.waitForFunction(([f, r]) => document.querySelectorAll('#sidebar-folders .sidebar-folder-item').length === f
    && document.querySelectorAll('#entry-list .entry-item').length === r, [folders, rows]);
}

export const is_hidden = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('hidden'), id);
export const toast = (page, text) => page.waitForFunction((t) => document.getElementById('toast-container').textContent === t, text);
