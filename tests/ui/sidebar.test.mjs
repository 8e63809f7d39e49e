// The sidebar in headless Chromium with the real core: sections and the folder filter, adding,
// renaming and deleting folders, dragging them into a new order, and the collapsed state.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';
import { is_hidden, open_vault, toast, vault_with } from './vault_fixture.mjs';

const with_page = page_suite({ before, after });

const folder_labels = (page) => page.$$eval('#sidebar-folders .sidebar-folder-item .sidebar-item-label', (labels) => labels.map((l) => l.textContent));
const folders_in_core = async (core) => (await core.call('list_folders')).folders
  .sort((a, b) => a.position - b.position).map((f) => [f.name, f.position]);
const text_of = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const page_state = (page) => page.evaluate(async () => {
  const { state } = await import('/src/frame/state.js');
  const { section_menu_target } = await import('/src/vault/section_menu.js');
  return { section: state.section, filter: state.folder_filter, menu_folder: section_menu_target() };
});
const folder_item = (name) => `#sidebar-folders .sidebar-folder-item:has(.sidebar-item-label:text-is("${name}"))`;

describe('sections and the folder filter', () => {
  test('each click sets the section and the filter as the sidebar says; the clicked item is the active one', async (t) => {
    await with_page(t, { core: true, prepare: vault_with({ folders: ['Work'] }) }, async ({ page, core }) => {
      await open_vault(page, { folders: 1 });
      const work = (await core.call('list_folders')).folders[0].id;
      const steps = [
        ['.sidebar-item[data-view="textFiles"]', { section: 'textFiles', filter: 'notes' }],
        ['.sidebar-item[data-view="cards"]', { section: 'cards', filter: 'notes' }],
        ['.sidebar-item[data-view="entries"]', { section: 'entries', filter: null }],
        [folder_item('Work'), { section: 'entries', filter: work }],
        ['.sidebar-item[data-view="totp"]', { section: 'totp', filter: work }],
        ['.sidebar-item[data-view="backupCodes"]', { section: 'backupCodes', filter: work }],
        [`${folder_item('Work')} .sidebar-folder-drag-handle`, { section: 'entries', filter: work }],
      ];
      for (const [selector, expected] of steps) {
        await page.click(selector);
        const { section, filter } = await page_state(page);
        assert.deepEqual({ section, filter }, expected, selector);
        const active = await page.$$eval('#sidebar .sidebar-item.active', (items) => items.length);
        assert.equal(active, 1, selector);
        assert.equal(await page.$eval(selector, (e) => e.closest('.sidebar-item').classList.contains('active')), true, selector);
      }
      assert.equal(await is_hidden(page, 'sidebar-favorites'), true, 'no favourite anywhere');
    });
  });

  test('"Add entry here" from the 2FA section shows the Passwords list of that folder', async (t) => {
    await with_page(t, { core: true, prepare: vault_with({ folders: ['Work', 'Home'] }) }, async ({ page, core }) => {
      await open_vault(page, { folders: 2 });
      const home = (await core.call('list_folders')).folders.find((f) => f.name === 'Home').id;
      await page.click('.sidebar-item[data-view="totp"]');
      await page.click(folder_item('Home'), { button: 'right' });
      assert.equal((await page_state(page)).menu_folder, home);
      await page.click('#context-menu-add-entry-here');
      assert.equal(await is_hidden(page, 'sidebar-context-menu'), true);
      assert.deepEqual(await page_state(page), { section: 'entries', filter: home, menu_folder: null });
      assert.deepEqual(await page.$$eval('#sidebar .sidebar-item.active .sidebar-item-label', (l) => l.map((e) => e.textContent)), ['Home']);
    });
  });
});

describe('adding, renaming and deleting folders', () => {
  test('adding: a blank name is refused without a call, a duplicate shows the core\'s text, markup in a name stays text', async (t) => {
    await with_page(t, { core: true, prepare: vault_with({ folders: ['work'] }) }, async ({ page, core, invocations }) => {
      await open_vault(page, { folders: 1 });
      await page.click('#add-section-btn');
      assert.equal(await is_hidden(page, 'add-section-modal'), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'add-section-input');
      assert.equal(await page.getAttribute('#section-icon-picker', 'data-selected'), 'folder');

      await page.fill('#add-section-input', '   ');
      await page.click('#add-section-create');
      assert.equal(await text_of(page, 'add-section-error'), 'Enter a section name');
      assert.equal(invocations.filter((i) => i.cmd === 'add_folder').length, 0);

      await page.fill('#add-section-input', 'Work');
      await page.press('#add-section-input', 'Enter');
      await page.waitForFunction(() => document.getElementById('add-section-error').textContent.includes('exists'));
      const refusal = (await core.raw('add_folder', { request: { name: 'WORK' } })).err;
      assert.equal(await text_of(page, 'add-section-error'), refusal);
      assert.equal(await is_hidden(page, 'add-section-modal'), false);
      assert.equal(await page.inputValue('#add-section-input'), 'Work');

      // Two Enters while the first call runs make one call.
      await page.fill('#add-section-input', ' <b>Bold</b> ');
      await page.click('#section-icon-picker .icon-picker-trigger');
      await page.click('#section-icon-picker .icon-picker-option[data-icon="star"]');
      const before = invocations.filter((i) => i.cmd === 'add_folder').length;
      await page.evaluate(() => {
        const field = document.getElementById('add-section-input');
        for (let i = 0; i < 2; i++) field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      });
      await open_vault(page, { folders: 2 });
      assert.equal(await is_hidden(page, 'add-section-modal'), true);
      const added = invocations.filter((i) => i.cmd === 'add_folder').slice(before);
      assert.deepEqual(added.map((i) => i.args), [{ request: { name: '<b>Bold</b>', icon: 'star' } }]);
      assert.deepEqual(await folder_labels(page), ['work', '<b>Bold</b>']);
      assert.equal(await page.$$eval('#sidebar-folders b', (b) => b.length), 0);
      assert.equal(await page.getAttribute(`${folder_item('<b>Bold</b>')} [data-icon]`, 'data-icon'), 'star');

      // Escape closes the add dialog.
      await page.click('#add-section-btn');
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'add-section-modal'), true);
    });
  });

  test('renaming shows the new name at once; a taken name puts the old one back with the core\'s text', async (t) => {
    await with_page(t, { core: true, prepare: vault_with({ folders: [['Alpha', 'work'], 'Beta'] }) }, async ({ page, core, invocations }) => {
      await open_vault(page, { folders: 2 });
      await page.click(folder_item('Alpha'), { button: 'right' });
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'sidebar-context-menu'), false, 'Escape leaves the menu open');
      await page.click('#context-menu-edit-section');
      assert.equal(await page.inputValue('#edit-section-input'), 'Alpha');
      assert.equal(await page.getAttribute('#edit-section-icon-picker', 'data-selected'), 'work');
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'edit-section-modal'), false, 'Escape leaves the rename dialog open');

      await page.fill('#edit-section-input', 'beta');
      const shown_at_once = await page.evaluate(() => {
        document.getElementById('edit-section-save').click();
        return [...document.querySelectorAll('#sidebar-folders .sidebar-item-label')].map((l) => l.textContent);
      });
      assert.deepEqual(shown_at_once, ['beta', 'Beta']);
      assert.equal(await is_hidden(page, 'edit-section-modal'), true);
      const refusal = (await core.raw('update_folder', { request: { id: (await core.call('list_folders')).folders[0].id, name: 'BETA' } })).err;
      await toast(page, refusal);
      assert.deepEqual(await folder_labels(page), ['Alpha', 'Beta']);
      assert.equal(await page.evaluate(async () => (await import('/src/frame/state.js')).state.folders[0].name), 'Alpha');

      await page.click(folder_item('Alpha'), { button: 'right' });
      await page.click('#context-menu-edit-section');
      await page.click('#edit-section-icon-picker .icon-picker-trigger');
      await page.click('#edit-section-icon-picker .icon-picker-option[data-icon="heart"]');
      await page.fill('#edit-section-input', 'Gamma');
      // Two Enters while the first call runs make one call.
      const before = invocations.filter((i) => i.cmd === 'update_folder').length;
      await page.evaluate(() => {
        const field = document.getElementById('edit-section-input');
        for (let i = 0; i < 2; i++) field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
      });
      await page.evaluate(async () => { window.__busy = await import('/src/shared/busy_button.js'); });
      await page.waitForFunction(() => !window.__busy.is_busy('saving_section'));
      assert.equal(invocations.filter((i) => i.cmd === 'update_folder').length, before + 1);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      const stored = (await core.call('list_folders')).folders.map((f) => [f.name, f.icon]);
      assert.deepEqual(stored, [['Gamma', 'heart'], ['Beta', null]]);
    });
  });

  test('deleting asks first; deleting the filtering folder clears the filter and unfiles its entries', async (t) => {
    const seed = vault_with({ folders: ['Mail', 'Games'], entries: [{ title: 'Inbox', folder: 0 }, { title: 'Arcade', folder: 1 }] });
    await with_page(t, { core: true, prepare: seed }, async ({ page, core }) => {
      await open_vault(page, { folders: 2, rows: 2 });
      const mail = (await core.call('list_folders')).folders.find((f) => f.name === 'Mail').id;
      await page.click(folder_item('Mail'));
      assert.equal((await page_state(page)).filter, mail);

      await page.click(folder_item('Games'), { button: 'right' });
      await page.click('#context-menu-delete-section');
      assert.equal(await text_of(page, 'delete-confirm-message'), 'Delete "Games"? Items in it will be moved to Passwords (unfiled).');
      await page.click('#delete-confirm-cancel');
      await page.click(folder_item('Games'), { button: 'right' });
      await page.click('#context-menu-delete-section');
      await page.click('#delete-confirm-ok');
      await toast(page, 'Section deleted');
      assert.deepEqual(await folder_labels(page), ['Mail']);
      assert.equal((await page_state(page)).filter, mail, 'deleting another folder leaves the filter');

      await page.click(folder_item('Mail'), { button: 'right' });
      await page.click('#context-menu-delete-section');
      await page.click('#delete-confirm-ok');
      await page.waitForFunction(() => document.querySelectorAll('#sidebar-folders .sidebar-folder-item').length === 0);
      assert.deepEqual(await page_state(page), { section: 'entries', filter: null, menu_folder: null });
      const entries = (await core.call('list_entries')).entries.map((e) => [e.title, e.folder_id]);
      assert.deepEqual(entries.sort(), [['Arcade', null], ['Inbox', null]]);
      assert.deepEqual((await core.call('list_folders')).folders, []);
    });
  });
});

describe('dragging folders', () => {
  test('a real mouse drag reorders; a press without a move renumbers and chooses; losing the focus ends a drag', async (t) => {
    await with_page(t, { core: true, prepare: vault_with({ folders: ['F0', 'F1', 'F2', 'F3'] }) }, async ({ page, core }) => {
      await open_vault(page, { folders: 4 });
      const handle_of = async (name) => (await page.locator(`${folder_item(name)} .sidebar-folder-drag-handle`).boundingBox());
      const box_of = async (name) => page.locator(folder_item(name)).boundingBox();
      const centre = (b) => [b.x + b.width / 2, b.y + b.height / 2];

      // F0 below the last folder.
      const [hx, hy] = centre(await handle_of('F0'));
      const last = await box_of('F3');
      await page.mouse.move(hx, hy);
      await page.mouse.down();
      assert.equal(await page.evaluate(() => document.body.classList.contains('is-dragging')), true);
      await page.mouse.move(hx, last.y + last.height * 0.75, { steps: 12 });
      assert.deepEqual(await folder_labels(page), ['F1', 'F2', 'F3', 'F0']);
      await page.mouse.up();
      assert.equal(await page.evaluate(() => document.querySelector('.is-dragging, .sidebar-item-dragging')), null);
      await page.waitForFunction(() => window.__state.folders.find((f) => f.name === 'F0').position === 3);
      assert.deepEqual(await folders_in_core(core), [['F1', 0], ['F2', 1], ['F3', 2], ['F0', 3]]);

      // A press and release without moving sends the shown order and chooses the folder.
      // (Nothing moves, so the next change of the folder items is the redraw after the reload.)
      const [px, py] = centre(await handle_of('F2'));
      await page.evaluate(() => {
        window.__redrawn = new Promise((resolve) => new MutationObserver((_, observer) => { observer.disconnect(); resolve(); })
          .observe(document.getElementById('sidebar-folders'), { childList: true }));
      });
      await page.mouse.click(px, py);
      await page.evaluate(() => window.__redrawn);
      assert.equal(await page.evaluate(async () => {
        const { state } = await import('/src/frame/state.js');
        return state.folder_filter === state.folders.find((f) => f.name === 'F2').id;
      }), true);
      assert.deepEqual(await folders_in_core(core), [['F1', 0], ['F2', 1], ['F3', 2], ['F0', 3]]);

      // The window losing the focus mid-drag ends it cleanly, keeping the order as dropped.
      const [fx, fy] = centre(await handle_of('F3'));
      const top = await box_of('F1');
      await page.mouse.move(fx, fy);
      await page.mouse.down();
      await page.mouse.move(fx, top.y + 2, { steps: 8 });
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      assert.equal(await page.evaluate(() => document.querySelector('.is-dragging, .sidebar-item-dragging')), null);
      await page.mouse.up();
      await page.waitForFunction(() => window.__state.folders.find((f) => f.name === 'F3').position === 0);
      assert.deepEqual(await folders_in_core(core), [['F3', 0], ['F1', 1], ['F2', 2], ['F0', 3]]);
      assert.deepEqual(await folder_labels(page), ['F3', 'F1', 'F2', 'F0']);
    });
  });
});

describe('collapsing', () => {
  test('the collapsed state survives a reload and keeps "Expand sidebar" through a language change', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page, { folders: 0 });
      const look = () => page.evaluate(() => ({
        collapsed: document.getElementById('sidebar').classList.contains('sidebar--collapsed'),
        title: document.getElementById('sidebar-toggle').getAttribute('title'),
        label: document.getElementById('sidebar-toggle').getAttribute('aria-label'),
        stored: localStorage.getItem('sidebarCollapsed'),
      }));
      assert.deepEqual(await look(), { collapsed: false, title: 'Collapse sidebar', label: 'Collapse sidebar', stored: null });
      await page.click('#sidebar-toggle');
      const collapsed = { collapsed: true, title: 'Expand sidebar', label: 'Expand sidebar', stored: 'true' };
      assert.deepEqual(await look(), collapsed);
      await page.reload();
      await open_vault(page, { folders: 0 });
      assert.deepEqual(await look(), collapsed);

      const change_language = (code) => page.evaluate(async (c) => (await import('/src/dialogs/language_setting.js')).change_language(c), code);
      await change_language('de');
      assert.deepEqual(await look(), collapsed);
      // Expanded, the toggle's words follow the language again.
      await page.click('#sidebar-toggle');
      assert.deepEqual(await look(), { collapsed: false, title: 'Seitenleiste einklappen', label: 'Seitenleiste einklappen', stored: 'false' });
      assert.deepEqual(await page.evaluate(() => ['data-i18n-title', 'data-i18n-aria-label']
        .map((a) => document.getElementById('sidebar-toggle').getAttribute(a))), ['vault.collapseSidebar', 'vault.collapseSidebar']);
    });
  });
});
