// The keyboard and right-click layer in headless Chromium with the real core: the command
// palette, the global shortcuts and the Escape order, right-click routing, and the entry menu's
// actions.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, until } from './harness.mjs';
import { PASSWORD, is_hidden, open_vault, toast, vault_with } from './vault_fixture.mjs';

const with_page = page_suite({ before, after });

// Waits for a condition on the test's side (what the page has sent to the core, what the core holds).

const shown_of = (page, ids) => page.evaluate((list) => list.filter((i) => !document.getElementById(i).classList.contains('hidden')), ids);
const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
// The login and the folder whose context menus are open ([null, null] when none is).
const menu_targets = (page) => page.evaluate(async () => [
  (await import('/src/vault/entry_menu.js')).entry_menu_target(),
  (await import('/src/vault/section_menu.js')).section_menu_target(),
]);
const row_of = (id) => `#entry-list .entry-item[data-id="${id}"]`;
const palette_rows = (page) => page.$$eval('#command-list .command-palette-item', (rows) => rows.map((r) => r.dataset.cmd));
const selected_row = (page) => page.$eval('#command-list', (list) => [...list.querySelectorAll('.selected')].map((r) => r.dataset.cmd));

describe('the command palette', () => {
  test('filters its five commands, wraps with the arrows, runs the selected one with Enter', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page);
      await page.keyboard.press('Control+p');
      assert.equal(await is_hidden(page, 'command-palette'), false);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'command-input');
      assert.deepEqual(await page.$$eval('#command-list .command-palette-item', (rows) => rows.map((r) => [
        r.querySelector('.icon-svg').dataset.icon, r.textContent])), [
        ['add', ' Add entryEnter'], ['lock', ' Lock vaultCtrl+L'], ['settings', ' Settings'],
        ['shield', ' Security & encryption'], ['totp', ' 2FA codes'],
      ]);

      const filters = [
        ['', ['add', 'lock', 'settings', 'security', 'totp']],
        ['set', ['settings']],
        ['  2FA ', ['totp']],
        ['totp', ['totp']],
        ['e', ['add', 'settings', 'security', 'totp']],
        ['LOCK', ['lock']],
        ['zzz', []],
      ];
      for (const [query, expected] of filters) {
        await page.fill('#command-input', query);
        assert.deepEqual(await palette_rows(page), expected, query);
        assert.deepEqual(await selected_row(page), expected.slice(0, 1), query);
      }
      // With nothing listed, the keys do nothing.
      for (const key of ['ArrowDown', 'ArrowUp', 'Enter']) await page.press('#command-input', key);
      assert.equal(await is_hidden(page, 'command-palette'), false);

      await page.fill('#command-input', '');
      const moves = [['ArrowUp', 'totp'], ['ArrowDown', 'add'], ['ArrowDown', 'lock'], ['ArrowUp', 'add'], ['ArrowUp', 'totp']];
      for (const [key, expected] of moves) {
        await page.press('#command-input', key);
        assert.deepEqual(await selected_row(page), [expected], key);
      }
      await page.hover('#command-list .command-palette-item[data-cmd="settings"]');
      assert.deepEqual(await selected_row(page), ['settings']);
      await page.press('#command-input', 'ArrowDown');
      await page.press('#command-input', 'ArrowDown');
      await page.press('#command-input', 'Enter');
      assert.equal(await is_hidden(page, 'command-palette'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      assert.equal(await page.evaluate(() => window.__state.section), 'totp');
      assert.deepEqual(await page.$$eval('#sidebar .sidebar-item.active', (items) => items.map((i) => i.dataset.view)), ['totp']);

      // A click on the backdrop closes it; a new opening starts afresh.
      await page.keyboard.press('Meta+p');
      await page.fill('#command-input', 'lock');
      await page.mouse.click(20, 580);
      assert.equal(await is_hidden(page, 'command-palette'), true);
      await page.keyboard.press('Control+p');
      assert.equal(await page.inputValue('#command-input'), '');
      assert.equal((await palette_rows(page)).length, 5);
    });
  });
});

describe('shortcuts and the Escape order', () => {
  // Layers whose own modules are not part of this page yet are shown and closed plainly, holding the focus
  // as every layer does once it shows.
  const PLAIN_LAYERS = ['note-fullscreen-overlay', 'settings-modal', 'attachment-viewer-modal', 'entry-modal'];
  const LAYERS = ['note-fullscreen-overlay', 'command-palette', 'settings-modal', 'add-section-modal', 'attachment-viewer-modal',
    'entry-modal', 'edit-section-modal', 'sidebar-context-menu', 'entry-context-menu'];

  async function open_layer(page, id) {
    if (PLAIN_LAYERS.includes(id)) {
      await page.evaluate(async (i) => {
        const { hold_focus_in } = await import('/src/frame/focus_hold.js');
        document.getElementById(i).classList.remove('hidden');
        hold_focus_in(document.getElementById(i));
      }, id);
    } else if (id === 'command-palette') {
      await page.keyboard.press('Control+p');
    } else if (id === 'add-section-modal') {
      // (beneath another overlay a pointer click would land on that overlay)
      await page.$eval('#add-section-btn', (button) => button.click());
    } else if (id === 'edit-section-modal') {
      await page.click('#sidebar-folders .sidebar-folder-item', { button: 'right' });
      await page.click('#context-menu-edit-section');
    } else if (id === 'sidebar-context-menu') {
      await page.click('#sidebar-folders .sidebar-folder-item', { button: 'right' });
    } else if (id === 'entry-context-menu') {
      await page.click('#entry-list .entry-item', { button: 'right' });
    }
  }

  test('one Escape closes one layer, the one on top; the menus and the rename dialog stay; the lock overlay never goes', async (t) => {
    const seed = vault_with({ folders: ['Work'], entries: [{ title: 'Mail', password: 'pw' }] });
    await with_page(t, { core: true, prepare: seed }, async ({ page, core, invocations }) => {
      await open_vault(page, { folders: 1, rows: 1 });
      await page.evaluate(async (ids) => {
        const { register_escape_closer, set_modal_open } = await import('/src/shared/dialogs.js');
        for (const id of ids) register_escape_closer(id, () => { document.getElementById(id).classList.add('hidden'); set_modal_open(false); });
      }, PLAIN_LAYERS);
      // Each case opens its layers in order, the last on top.
      const cases = [
        [['note-fullscreen-overlay', 'command-palette'], ['command-palette']],
        [['command-palette', 'note-fullscreen-overlay'], ['note-fullscreen-overlay']],
        [['settings-modal', 'command-palette'], ['command-palette']],
        [['add-section-modal', 'command-palette'], ['command-palette']],
        [['entry-modal', 'add-section-modal'], ['add-section-modal']],
        [['entry-modal', 'attachment-viewer-modal'], ['attachment-viewer-modal']],
        [['edit-section-modal'], []],
        [['sidebar-context-menu', 'entry-context-menu'], []],
      ];
      for (const [layers, closed] of cases) {
        for (const id of layers) await open_layer(page, id);
        assert.deepEqual(await shown_of(page, LAYERS), [...layers].sort((a, b) => LAYERS.indexOf(a) - LAYERS.indexOf(b)), layers.join(' + '));
        await page.keyboard.press('Escape');
        const still = layers.filter((id) => !closed.includes(id));
        assert.deepEqual(await shown_of(page, layers), still, `${layers.join(' + ')}: Escape closes ${closed.join()}`);
        // clear the stage for the next case
        await page.evaluate((ids) => {
          for (const id of ids) document.getElementById(id).classList.add('hidden');
          document.body.classList.remove('modal-open');
        }, LAYERS);
        await page.mouse.click(790, 590);
      }

      // Ctrl+L locks, and closes both menus and the palette; under the lock overlay Escape does
      // nothing and the palette does not open, while Ctrl+L still locks.
      await open_layer(page, 'sidebar-context-menu');
      await open_layer(page, 'entry-context-menu');
      await open_layer(page, 'command-palette');
      await page.keyboard.press('Control+l');
      await page.waitForFunction(() => !document.getElementById('lock-overlay').classList.contains('hidden'));
      assert.equal(await core.call('is_unlocked'), false);
      assert.deepEqual(await shown_of(page, LAYERS), []);
      assert.deepEqual(await menu_targets(page), [null, null]);
      await open_layer(page, 'add-section-modal');
      for (const key of ['Escape', 'Control+p', 'Escape']) await page.keyboard.press(key);
      assert.deepEqual(await shown_of(page, ['lock-overlay', 'command-palette', 'add-section-modal']), ['lock-overlay', 'add-section-modal']);
      await core.call('unlock', { request: { password: PASSWORD } });
      const locks = invocations.filter((i) => i.cmd === 'lock').length;
      await page.keyboard.press('Control+l');
      await until(() => invocations.filter((i) => i.cmd === 'lock').length === locks + 1);
      assert.equal(await core.call('is_unlocked'), false, 'Ctrl+L locks again under the overlay');
    });
  });

  test('Ctrl+Shift+I reaches open_devtools; Ctrl+Shift+P, Cmd+Shift+I and the shortcuts outside the vault do nothing', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, invocations }) => {
      await open_vault(page);
      await page.evaluate(() => {
        window.__prevented = [];
        window.addEventListener('keydown', (e) => { if (e.key.length === 1) window.__prevented.push([e.key, e.defaultPrevented]); });
      });
      const devtools = () => invocations.filter((i) => i.cmd === 'open_devtools');
      await page.focus('#search-input');
      await page.keyboard.press('Control+Shift+I');
      await page.waitForFunction(() => window.__prevented.length === 1);
      assert.deepEqual(devtools().map((i) => i.args), [{}]);
      await page.keyboard.press('Meta+Shift+I');
      await page.keyboard.press('Control+Shift+P');
      assert.equal(await is_hidden(page, 'command-palette'), true);
      assert.equal(devtools().length, 1);

      // Out of the vault (the unlock screen) Ctrl+P and Ctrl+L show nothing, but keep their defaults cancelled.
      await page.evaluate(async () => {
        await (await import('/src/frame/command_client.js')).lock();
        (await import('/src/frame/screens.js')).show_unlock_screen();
      });
      await page.keyboard.press('Control+p');
      await page.keyboard.press('Control+l');
      assert.deepEqual(await page.evaluate(() => window.__prevented), [['I', true], ['I', false], ['P', false], ['p', true], ['l', true]]);
      assert.equal(await is_hidden(page, 'command-palette'), true);
      assert.equal(await is_hidden(page, 'lock-overlay'), true);
      assert.equal(invocations.filter((i) => i.cmd === 'lock').length, 1);
    });
  });
});

describe('right-clicks and the entry menu', () => {
  const ENTRY_ROWS = ['entry-context-copy-username', 'entry-context-copy-password', 'entry-context-open-url', 'entry-context-edit',
    'entry-context-duplicate', 'entry-context-delete'];
  const menu_rows = (page) => page.$$eval('#entry-context-menu .context-menu-item:not(.hidden)', (rows) => rows.map((r) => r.id));
  const menu_place = (page) => page.$eval('#entry-context-menu', (m) => [m.style.left, m.style.top]);
  const menu_entry = async (page) => (await menu_targets(page))[0];
  const entry_ids = async (core) => Object.fromEntries((await core.call('list_entries')).entries.map((e) => [e.title, e.id]));

  test('a login row opens its menu with the rows its record allows; a favourites row none; a folder the section menu', async (t) => {
    const seed = vault_with({
      folders: ['Work'],
      entries: [{ title: 'Full', username: 'ann', url: 'example.com', password: 'pw' }, { title: 'Bare' }],
    });
    await with_page(t, { core: true, prepare: seed }, async ({ page, core }) => {
      await open_vault(page, { folders: 1, rows: 2 });
      const ids = await entry_ids(core);
      const full_box = await page.locator(row_of(ids.Full)).boundingBox();
      const [x, y] = [Math.round(full_box.x + 30), Math.round(full_box.y + 12)];
      await page.mouse.click(x, y, { button: 'right' });
      assert.deepEqual(await menu_place(page), [`${x}px`, `${y}px`], 'its top left corner at the pointer');
      assert.deepEqual(await menu_rows(page), ENTRY_ROWS);
      assert.equal(await menu_entry(page), ids.Full);

      // Another row moves the menu and makes it that entry's; Escape leaves it; an outside click closes it.
      await page.click(row_of(ids.Bare), { button: 'right' });
      assert.deepEqual(await menu_rows(page), ENTRY_ROWS.filter((id) => !/username|url/.test(id)));
      assert.equal(await menu_entry(page), ids.Bare);
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, 'entry-context-menu'), false);
      // left of the menu, which opened in the middle of the row above
      const full_now = await page.locator(row_of(ids.Full)).boundingBox();
      await page.mouse.click(full_now.x + 60, full_now.y + full_now.height / 2);
      assert.equal(await is_hidden(page, 'entry-context-menu'), true);
      assert.equal(await menu_entry(page), null);
      assert.equal(await page.evaluate(() => window.__state.selected_entry_id), ids.Full, 'the click still selects the row');

      // The menus are independent: a folder's menu opens beside the entry menu.
      const prevented = () => page.evaluate(() => window.__last_menu_prevented);
      await page.evaluate(() => window.addEventListener('contextmenu', (e) => { window.__last_menu_prevented = e.defaultPrevented; }));
      await page.click(row_of(ids.Full), { button: 'right' });
      await page.click('#sidebar-folders .sidebar-folder-item', { button: 'right' });
      assert.deepEqual(await shown_of(page, ['sidebar-context-menu', 'entry-context-menu']), ['sidebar-context-menu', 'entry-context-menu']);
      assert.equal((await menu_targets(page))[1], (await core.call('list_folders')).folders[0].id);
      await page.mouse.click(790, 590);
      assert.deepEqual(await shown_of(page, ['sidebar-context-menu', 'entry-context-menu']), []);

      // Rows outside the Passwords list (the favourites list, other kinds) and other elements get no menu.
      await page.evaluate(() => { window.__state.section = 'favorites'; });
      await page.click(row_of(ids.Full), { button: 'right' });
      assert.equal(await is_hidden(page, 'entry-context-menu'), true);
      assert.equal(await prevented(), false);
      await page.click('.sidebar-item[data-view="cards"]', { button: 'right' });
      assert.deepEqual(await shown_of(page, ['sidebar-context-menu', 'entry-context-menu']), []);
      assert.equal(await prevented(), false);
    });
  });

  test('copying the username and the password, the latter through the reveal gate; opening the URL', async (t) => {
    const seed = vault_with({
      entries: [
        { title: 'Mail', username: 'ann@example.com', password: 's3cret!', url: 'mail.example.com/inbox' },
        { title: 'Shop', url: 'HTTP://Shop.Example.com', username: 'bob' },
      ],
    });
    await with_page(t, { core: true, prepare: seed }, async ({ page, core, invocations }) => {
      await open_vault(page, { rows: 2 });
      const ids = await entry_ids(core);
      const choose = async (title, row) => {
        await page.click(row_of(ids[title]), { button: 'right' });
        await page.click(`#${row}`);
        assert.equal(await is_hidden(page, 'entry-context-menu'), true);
      };
      const writes = async () => (await record(page)).clipboard.filter((c) => c.op === 'write').map((c) => c.text);

      await choose('Mail', 'entry-context-copy-username');
      await toast(page, 'Username copied');
      assert.deepEqual(await writes(), ['ann@example.com']);
      await until(() => invocations.some((i) => i.cmd === 'touch_entry_used'));
      assert.deepEqual(invocations.filter((i) => i.cmd === 'touch_entry_used').map((i) => i.args), [{ id: ids.Mail }]);
      assert.match(await page.evaluate((id) => window.__state.entries.find((e) => e.id === id).last_used_at, ids.Mail),
        /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

      await choose('Mail', 'entry-context-copy-password');
      await toast(page, 'Password copied');
      assert.deepEqual(await writes(), ['ann@example.com', 's3cret!']);

      // An entry without a password: nothing at all.
      await page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
      await choose('Shop', 'entry-context-copy-password');
      await until(() => invocations.filter((i) => i.cmd === 'get_entry').length >= 3);
      assert.equal(await page.evaluate(() => document.getElementById('toast-container').textContent), '');
      assert.equal((await writes()).length, 2);

      // With a password to reveal, the copy waits for the prompt: cancelled, nothing; verified, the copy.
      await core.call('set_view_password', { request: { new_password: 'view-pass-1', confirm_password: 'view-pass-1' } });
      await page.evaluate(() => { window.__state.has_view_password = true; });
      const gets = invocations.filter((i) => i.cmd === 'get_entry').length;
      await choose('Mail', 'entry-context-copy-password');
      assert.equal(await is_hidden(page, 'reveal-prompt-modal'), false);
      await page.evaluate(async () => {
        (await import('/src/shared/reveal_gate.js')).reveal_prompt_cancelled();
        document.getElementById('reveal-prompt-modal').classList.add('hidden');
      });
      assert.equal(invocations.filter((i) => i.cmd === 'get_entry').length, gets, 'nothing is fetched before the gate');
      await choose('Mail', 'entry-context-copy-password');
      await page.evaluate(async () => {
        document.getElementById('reveal-prompt-modal').classList.add('hidden');
        (await import('/src/shared/reveal_gate.js')).reveal_password_verified();
      });
      await until(() => invocations.filter((i) => i.cmd === 'get_entry').length >= gets + 1);
      await toast(page, 'Password copied');
      assert.deepEqual(await writes(), ['ann@example.com', 's3cret!', 's3cret!']);

      // Open URL puts https:// before a bare address and keeps a scheme in capitals.
      await choose('Mail', 'entry-context-open-url');
      await choose('Shop', 'entry-context-open-url');
      await page.waitForFunction(() => globalThis.__quorixTest.record.urls.length === 2);
      assert.deepEqual((await record(page)).urls, ['https://mail.example.com/inbox', 'HTTP://Shop.Example.com']);
    });
  });

  test('duplicates stack "Copy of", keep the folder but not the favourite mark; a too-long title shows the core\'s text; delete trashes another entry and clears the selection', async (t) => {
    const long_title = 'L'.repeat(250);
    const seed = vault_with({ folders: ['Work'], entries: [
      { title: 'Mail', username: 'ann', password: 'pw', url: 'example.com', notes: 'n', icon: 'mail', folder: 0, favorite: true },
      { title: long_title },
      { title: 'Keep' },
    ] });
    await with_page(t, { core: true, prepare: seed }, async ({ page, core }) => {
      await open_vault(page, { folders: 1, rows: 3 });
      let ids = await entry_ids(core);
      const choose = async (title, row) => {
        await page.click(row_of(ids[title]), { button: 'right' });
        await page.click(`#${row}`);
      };
      // The copy is in the core, and its row is drawn.
      const drawn = async (title) => {
        await until(async () => (ids = await entry_ids(core))[title] !== undefined);
        await page.waitForSelector(row_of(ids[title]));
      };
      const work = (await core.call('list_folders')).folders[0].id;

      await choose('Mail', 'entry-context-duplicate');
      await toast(page, 'Entry duplicated');
      await drawn('Copy of Mail');
      await choose('Copy of Mail', 'entry-context-duplicate');
      await drawn('Copy of Copy of Mail');
      for (const title of ['Copy of Mail', 'Copy of Copy of Mail']) {
        const copy = await core.call('get_entry', { id: ids[title] });
        assert.deepEqual(
          [copy.username, copy.password, copy.url, copy.notes, copy.icon, copy.folder_id, copy.favorite],
          ['ann', 'pw', 'example.com', 'n', 'mail', work, false], title);
      }

      await choose(long_title, 'entry-context-duplicate');
      const refusal = (await core.raw('add_entry', { request: { title: `Copy of ${long_title}` } })).err;
      assert.match(refusal, /^Serialization error: /);
      await toast(page, refusal);

      // Delete of an entry other than the selected one: the selection and the detail go too.
      await page.click(row_of(ids.Keep));
      await page.waitForFunction(() => window.__state.selected_entry_id !== null);
      const mail_id = ids.Mail;
      await choose('Mail', 'entry-context-delete');
      assert.equal(await page.textContent('#delete-confirm-message'), 'Move this entry to trash?');
      await page.click('#delete-confirm-ok');
      await page.waitForSelector(row_of(mail_id), { state: 'detached' });
      assert.equal(await page.evaluate(() => window.__state.selected_entry_id), null);
      assert.equal(await page.evaluate(() => document.getElementById('detail-panel').classList.contains('empty')), true);
      const exported = JSON.parse(await core.call('export_vault'));
      assert.deepEqual(exported.trash.map((item) => [item.item_type, item.data.id]), [['Entry', mail_id]]);
      assert.equal(exported.entries.some((e) => e.id === mail_id), false);
    });
  });
});
