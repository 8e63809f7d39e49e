// The import and erase dialogs in headless Chromium with the real core: an export imported
// again, one import per double press, the core's refusals, files read through the open
// dialog; erasing with a wrong and then the right password, after which the page holds
// nothing of the old vault.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { page_suite, shown_screen, until, wait_for_screen } from './harness.mjs';

const with_page = page_suite({ before, after });

const MASTER = 'Correct-Horse-42';

function vault_with(...titles) {
  return async (core) => {
    await core.call('create_vault', { request: { password: MASTER } });
    for (const title of titles) {
      await core.call('add_entry', { request: { title, username: `${title.toLowerCase()}-user`, password: `${title}-pw` } });
    }
  };
}

const value_of = (page, id) => page.evaluate((i) => document.getElementById(i).value, id);
const text_of = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const is_hidden = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('hidden'), id);
const toast_text = (page) => text_of(page, 'toast-container');
const calls_of = (invocations, name) => invocations.filter((i) => i.cmd === name);

async function open_vault(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'true'; });
}

const open_import = (page) => page.evaluate(async () => (await import('/src/dialogs/import.js')).open_import_dialog());
const open_erase = (page) => page.evaluate(async () => (await import('/src/dialogs/erase.js')).open_erase_dialog());

// Presses a button and waits until its run has ended: the button is disabled while it runs.
async function press(page, button) {
  await page.click(`#${button}`);
  await page.waitForFunction((id) => !document.getElementById(id).disabled, button);
}

const entry_titles = (page) => page.evaluate(async () => (await import('/src/frame/state.js')).state.entries.map((e) => e.title).sort());

describe('import', () => {
  test('an export imported again brings copies of its entries; a double press imports once', async (t) => {
    await with_page(t, { core: true, prepare: vault_with('Alpha', 'Beta') }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const exported = await core.call('export_vault', { request: { redact_passwords: false } });

      await open_import(page);
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'import-json', 'the text field has the focus');
      await page.fill('#import-json', `\n\n${exported}\n  `);
      // two clicks in one go, as a fast double click delivers them
      await page.evaluate(() => { const b = document.getElementById('import-do'); b.click(); b.click(); });
      await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
      assert.equal(await toast_text(page), 'Imported 2 entries');
      assert.equal(await is_hidden(page, 'import-modal'), true);
      assert.equal(calls_of(invocations, 'import_vault').length, 1);
      assert.equal(calls_of(invocations, 'import_vault')[0].args.data, exported, 'sent trimmed');
      await until(() => page.evaluate(async () => (await import('/src/frame/state.js')).state.entries.length === 4));
      const { entries } = await core.call('list_entries');
      const copies = (title) => entries.filter((e) => e.title === title);
      assert.equal(copies('Alpha').length, 2);
      assert.notEqual(copies('Alpha')[0].id, copies('Alpha')[1].id);
      const full = (await Promise.all(copies('Beta').map((e) => core.call('get_entry', { id: e.id }))));
      assert.deepEqual(full.map((e) => [e.username, e.password]), [['beta-user', 'Beta-pw'], ['beta-user', 'Beta-pw']]);

      // the guard itself, not only the disabled button: two runs started together import once
      await open_import(page);
      await page.fill('#import-json', JSON.stringify({ entries: JSON.parse(exported).entries.slice(0, 1) }));
      await page.evaluate(async () => {
        const { submit_import } = await import('/src/dialogs/import.js');
        await Promise.all([submit_import(), submit_import()]);
      });
      assert.equal(calls_of(invocations, 'import_vault').length, 2);
      assert.equal(await toast_text(page), 'Imported 1 entries');
    });
  });

  test('refusals: nothing to import is the page\'s own; bad JSON and a missing entries list are the core\'s', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, invocations }) => {
      await open_vault(page);
      await open_import(page);
      const cases = [
        { text: '  \n\t ', message: /^Paste JSON first$/, calls: 0 },
        { text: '{"entries": [', message: /^Serialization error: .+/, calls: 1 },
        { text: '{"items": []}', message: /^Serialization error: Invalid format: expected entries array$/, calls: 2 },
      ];
      for (const c of cases) {
        await page.fill('#import-json', c.text);
        await press(page, 'import-do');
        assert.match(await text_of(page, 'import-error'), c.message);
        assert.equal(calls_of(invocations, 'import_vault').length, c.calls);
        assert.equal(await is_hidden(page, 'import-modal'), false);
        assert.equal(await value_of(page, 'import-json'), c.text, 'a refused text stays to be put right');
      }
      await page.fill('#import-json', '{"entries": []}');
      await press(page, 'import-do');
      assert.equal(await toast_text(page), 'Imported 0 entries');
    });
  });

  test('an import that could not read every element says how many were skipped, as a warning', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page);
      const login = (title, extra = {}) => ({
        id: '67e55044-10b1-426f-9247-bb680e5fe0c8', title, tags: [], custom_fields: [],
        created_at: '2024-01-02T03:04:05Z', updated_at: '2024-01-02T03:04:05Z', ...extra,
      });
      const cases = [
        { entries: [login('Read'), { title: 5 }, 7], toast: 'Imported 1 entries; 2 could not be read and were skipped', type: 'warning' },
        // a time that lies before the year 0000 once its offset is applied cannot be kept
        { entries: [login('Too early', { last_used_at: '0000-01-01T00:00:00+00:01' })], toast: 'Imported 0 entries; 1 could not be read and were skipped', type: 'warning' },
        { entries: [], toast: 'Imported 0 entries', type: 'info' },
        { entries: [login('All read')], toast: 'Imported 1 entries', type: 'success' },
      ];
      for (const c of cases) {
        await open_import(page);
        await page.fill('#import-json', JSON.stringify({ entries: c.entries }));
        await press(page, 'import-do');
        assert.equal(await toast_text(page), c.toast);
        assert.equal(await page.evaluate(() => document.getElementById('toast-container').className),
          `toast-container toast-visible toast-${c.type}`);
        assert.equal(await is_hidden(page, 'import-modal'), true);
      }
      await until(() => page.evaluate(async () => (await import('/src/frame/state.js')).state.entries.length === 2));
      assert.deepEqual(await entry_titles(page), ['All read', 'Read']);
    });
  });

  test('a chosen file replaces the text; cancelling leaves it; an unreadable file shows why; Escape closes, the backdrop does not', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, core }) => {
      await open_vault(page);
      const file = path.join(core.data_dir, 'import.json');
      fs.writeFileSync(file, '{"entries": [{"title": "From file"}]}');
      const answer_next_dialog = (answer) => page.evaluate((a) => { globalThis.__quorixTest.record.dialog_answers.push(a); }, answer);

      await open_import(page);
      await page.fill('#import-json', 'typed');
      await press(page, 'import-from-file-btn');
      assert.equal(await value_of(page, 'import-json'), 'typed', 'cancelled');
      assert.equal(await is_hidden(page, 'import-error'), true);
      await answer_next_dialog(file);
      await press(page, 'import-from-file-btn');
      assert.equal(await value_of(page, 'import-json'), '{"entries": [{"title": "From file"}]}');
      assert.deepEqual((await page.evaluate(() => globalThis.__quorixTest.record.dialogs)).map((d) => d.options), [1, 2].map(() => ({
        title: 'Choose import file', multiple: false,
        filters: [{ name: 'JSON', extensions: ['json'] }, { name: 'All files', extensions: ['*'] }],
      })));
      await answer_next_dialog(path.join(core.data_dir, 'missing.json'));
      await press(page, 'import-from-file-btn');
      assert.notEqual(await text_of(page, 'import-error'), '');
      assert.equal(await value_of(page, 'import-json'), '{"entries": [{"title": "From file"}]}');

      await page.evaluate(() => document.getElementById('import-modal').click());
      assert.equal(await is_hidden(page, 'import-modal'), false, 'the backdrop does not close it');
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'import-modal'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
    });
  });
});

describe('erase', () => {
  test('a blank or wrong password erases nothing; the right one leaves nothing of the old vault on the page', async (t) => {
    const storage = {
      quorix_onboarding_done: 'true', 'app-locale': 'en', quorix_recent_searches: '["alpha"]', sidebarCollapsed: 'true',
      quorix_last_unlock: '2026-01-01T00:00:00.000Z',
    };
    await with_page(t, { core: true, prepare: vault_with('Alpha', 'Beta'), storage }, async ({ page, core, invocations }) => {
      await open_vault(page);
      await page.waitForFunction(() => document.querySelectorAll('#entry-list .entry-item[data-id]').length === 2);
      const { entries } = await core.call('list_entries');
      // what a session leaves behind: a selection with its detail, caches, a search, a copy
      // waiting to be cleared, text in the import dialog
      await page.evaluate(async (id) => {
        await (await import('/src/vault/selection.js')).select_entry(id);
        const caches = await import('/src/detail/detail_caches.js');
        const { clipboard_clear_pending } = await import('/src/shared/clipboard.js');
        caches.entry_detail_cache.put(id, { id, password: 'Alpha-pw' });
        caches.attachment_list_cache.put(id, []);
        document.getElementById('search-input').value = 'alp';
        document.getElementById('import-json').value = '{"entries": []}';
        await (await import('/src/shared/clipboard.js')).copy_to_clipboard('Alpha-pw', false);
        // the old vault's look and orders, and a folder's name left in cancelled dialogs
        const { state } = await import('/src/frame/state.js');
        state.entry_sort = 'name_desc';
        state.card_sort = 'name_desc';
        (await import('/src/frame/appearance.js')).apply_appearance('nord', 'compact');
        (await import('/src/frame/appearance.js')).apply_reduced_motion(true);
        document.getElementById('edit-section-input').value = 'Folder Alpha';
        document.getElementById('add-section-input').value = 'Folder Alpha typed';
        const { confirm_move_to_trash } = await import('/src/shared/trash_confirm.js');
        confirm_move_to_trash('Delete Folder Alpha?');
        document.getElementById('delete-confirm-cancel').click();
      }, entries[0].id);

      await open_erase(page);
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'erase-master-password', 'the password field has the focus');
      await page.fill('#erase-master-password', '   ');
      await press(page, 'erase-do');
      assert.equal(await text_of(page, 'erase-error'), 'Enter your master password to confirm');
      assert.equal(calls_of(invocations, 'erase_vault').length, 0);

      // sent exactly as typed: a trailing blank makes it wrong
      await page.fill('#erase-master-password', `${MASTER} `);
      await press(page, 'erase-do');
      assert.equal(await text_of(page, 'erase-error'), 'Invalid password');
      assert.equal(await value_of(page, 'erase-master-password'), '', 'the typed password does not outlive the run');
      assert.equal(await is_hidden(page, 'erase-data-modal'), false);
      assert.equal(await core.call('vault_exists'), true);

      await page.fill('#erase-master-password', MASTER);
      await press(page, 'erase-do');
      await wait_for_screen(page, 'setup-screen');
      assert.deepEqual(await shown_screen(page), ['setup-screen']);
      assert.equal(await core.call('vault_exists'), false);
      assert.equal(await is_hidden(page, 'erase-data-modal'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      const held = await page.evaluate(async () => {
        const { state } = await import('/src/frame/state.js');
        const caches = await import('/src/detail/detail_caches.js');
        const { clipboard_clear_pending } = await import('/src/shared/clipboard.js');
        const record = globalThis.__quorixTest.record;
        return {
          lists: ['entries', 'folders', 'text_files', 'totp_entries', 'backup_code_entries', 'cards'].map((k) => state[k].length),
          selected: state.selected_entry_id,
          caches: [caches.entry_detail_cache.size, caches.attachment_list_cache.size],
          recent_searches: localStorage.getItem('quorix_recent_searches'),
          onboarding_done: localStorage.getItem('quorix_onboarding_done'),
          search: document.getElementById('search-input').value,
          list_rows: document.getElementById('entry-list').children.length,
          detail: document.getElementById('detail-panel').textContent,
          import_text: document.getElementById('import-json').value,
          clipboard: [record.clipboard.at(-1).op, record.clipboard_text, clipboard_clear_pending()],
          stored: Object.fromEntries(Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)).sort()
            .map((key) => [key, localStorage.getItem(key)])),
          stored_data_cleared: record.stored_data_cleared,
          sorts: [state.entry_sort, state.card_sort],
          look: ['theme', 'density', 'reducedMotion'].map((name) => document.documentElement.dataset[name]),
          sidebar_collapsed: document.getElementById('sidebar').classList.contains('sidebar--collapsed'),
          folder_dialogs: ['edit-section-input', 'add-section-input'].map((id) => document.getElementById(id).value),
          trash_question: document.getElementById('delete-confirm-message').textContent,
        };
      });
      assert.deepEqual(held, {
        lists: [0, 0, 0, 0, 0, 0], selected: null, caches: [0, 0], recent_searches: null, onboarding_done: 'true',
        search: '', list_rows: 0, detail: 'Select an entry', import_text: '', clipboard: ['clear', '', false],
        stored: { 'app-locale': 'en', quorix_onboarding_done: 'true' }, stored_data_cleared: 1,
        sorts: ['name_asc', 'name_asc'], look: ['dark', 'comfortable', 'false'], sidebar_collapsed: false,
        folder_dialogs: ['', ''], trash_question: 'This item will be moved to trash.',
      });
    });
  });

  test('files of the old vault that could not be removed are named as a warning after the erase', async (t) => {
    await with_page(t, { core: true, prepare: vault_with('Alpha') }, async ({ page, core }) => {
      await open_vault(page);
      // a folder inside the attachments folder that holds a file is never removed by the core
      fs.mkdirSync(path.join(core.data_dir, 'com.quorix.app', 'attachments', 'kept'), { recursive: true });
      fs.writeFileSync(path.join(core.data_dir, 'com.quorix.app', 'attachments', 'kept', 'notes.txt'), 'the user\'s own');
      await open_erase(page);
      await page.fill('#erase-master-password', MASTER);
      await press(page, 'erase-do');
      await wait_for_screen(page, 'setup-screen');
      assert.equal(await core.call('vault_exists'), false);
      assert.equal(await toast_text(page), 'The vault was deleted, but 1 of its files could not be removed from the data folder');
      assert.equal(await page.evaluate(() => document.getElementById('toast-container').className),
        'toast-container toast-visible toast-warning');
    });
  });

  test('Cancel and the backdrop close the erase dialog and empty the password; Escape does not; a lock empties it', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page);
      for (const close of [() => page.click('#erase-cancel'), () => page.evaluate(() => document.getElementById('erase-data-modal').click())]) {
        await open_erase(page);
        await page.fill('#erase-master-password', MASTER);
        await page.keyboard.press('Escape');
        assert.equal(await is_hidden(page, 'erase-data-modal'), false);
        await close();
        assert.equal(await is_hidden(page, 'erase-data-modal'), true);
        assert.equal(await value_of(page, 'erase-master-password'), '');
      }
      await open_erase(page);
      await page.fill('#erase-master-password', MASTER);
      await page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
      assert.equal(await value_of(page, 'erase-master-password'), '');
    });
  });
});
