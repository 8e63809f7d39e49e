// The program used from the keyboard, with real key presses on a desktop with a window manager: the list is
// one stop in the Tab order whose rows the arrows, Home and End walk and Enter opens; every dialog opens at
// its top with its first field (a confirmation with its safe button) focused, gives the focus back to the
// control that opened it, and a dialog with one field runs its action on Enter. Screens are photographed into
// build/app-shots/keyboard/.
import { describe, test, before, after } from 'node:test';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { exportedLogin, programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const VIEW_PASSWORD = 'View-Pass-77';
const ROWS = 300;  // more than the windowed list draws at once

describe('the program from the keyboard', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'keyboard' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const waitGone = (selector) => waitFor(async () => !(await desk.program.shown(selector)), 15000, `${selector} to go`);
  // What has the focus: its id, else its row's title, else its tag.
  const focused = () => js(`const e = document.activeElement;
    if (e?.id) return '#' + e.id;
    const title = e?.closest?.('.entry-item')?.querySelector('.entry-item-title');
    return title ? 'row:' + title.textContent : e ? e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') : null`);
  const focusIs = (what) => waitFor(async () => (await focused()) === what, 5000, `the focus on ${what}`)
    .catch(async (error) => { throw new Error(`${error.message}; it is on ${await focused()}`); });

  async function openVault(logins, commands = []) {
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    for (const [cmd, args] of commands) await ok(cmd, args);
    // One import for many logins: adding them one by one saves the vault each time.
    if (logins.length > 20) await ok('import_vault', { data: JSON.stringify({ entries: logins.map(exportedLogin) }) });
    else for (const request of logins) await ok('add_entry', { request });
    await js('location.reload(); return true');
    await desk.program.loaded(2);
    await waitShown('#vault-screen');
    if (logins.length > 0) await waitShown('#entry-list .entry-item[data-id]');
  }

  const title = (n) => `Login ${String(n).padStart(3, '0')}`;

  test('the list is one Tab stop: arrows, Home and End walk its rows, the row in view follows, Enter opens', async () => {
    await openVault(Array.from({ length: ROWS }, (_, n) => ({ title: title(n), username: `user${n}` })));
    // From the search box past the sort control into the list.
    await desk.click('#search-input');
    await desk.key('Tab');
    await focusIs('button.custom-select-trigger');
    await desk.key('Tab');
    await focusIs(`row:${title(0)}`);
    const roles = await js(`const list = document.getElementById('entry-list');
      const rows = [...list.querySelectorAll('.entry-item')];
      return { list: list.getAttribute('role'), row: rows[0].getAttribute('role'),
        stops: rows.filter((r) => r.tabIndex === 0).length,
        inner_stops: list.querySelectorAll('.entry-item button:not([tabindex="-1"])').length,
        selected: rows.filter((r) => r.getAttribute('aria-selected') === 'true').length }`);
    assert.deepEqual(roles, { list: 'listbox', row: 'option', stops: 1, inner_stops: 0, selected: 1 });

    await desk.key('Down', 'Down');
    await focusIs(`row:${title(2)}`);
    await desk.key('Up');
    await focusIs(`row:${title(1)}`);
    await desk.key('End');
    await focusIs(`row:${title(ROWS - 1)}`);
    const inView = () => js(`const row = document.activeElement.getBoundingClientRect();
      const list = document.getElementById('entry-list').getBoundingClientRect();
      return row.top >= list.top && row.bottom <= list.bottom`);
    assert.equal(await inView(), true, 'the last row is scrolled into view');
    await desk.screenshot('list-end');
    await desk.key('Return');
    await waitFor(async () => (await js(`return document.querySelector('#detail-panel .detail-entry-header h2')?.textContent`)) === title(ROWS - 1),
      10000, 'the last login in the detail');
    await desk.key('Home');
    await focusIs(`row:${title(0)}`);
    assert.equal(await inView(), true, 'the first row is scrolled into view');
    await desk.key('Return');
    await waitFor(async () => (await js(`return document.querySelector('#detail-panel .detail-entry-header h2')?.textContent`)) === title(0),
      10000, 'the first login in the detail');
    // Tab leaves the list in one step, and Shift+Tab comes back to the row that was left.
    await desk.key('Tab');
    assert.notEqual((await focused()).startsWith('row:'), true);
    await desk.key('shift+Tab');
    await focusIs(`row:${title(0)}`);
    await desk.screenshot('list-opened');
  });

  test('the entry editor opens at its top with its title focused, and gives the focus back when it closes', async () => {
    await openVault([{ title: 'Mail', username: 'ann', password: 'Tr0ub4dor&3' }]);
    for (const round of [1, 2]) {
      await desk.click('#add-entry-btn');
      await waitShown('#entry-modal');
      await focusIs('#entry-title');
      assert.equal(await js(`return document.querySelector('#entry-modal .modal').scrollTop`), 0, `round ${round}`);
      // Down to the notes, as Tab takes a person there, then away with Escape.
      await desk.click('#entry-notes');
      assert.ok(await js(`return document.querySelector('#entry-modal .modal').scrollTop`) > 0);
      await desk.key('Escape');
      await waitGone('#entry-modal');
      await focusIs('#add-entry-btn');
    }
    // A choice in a custom select gives the focus back to the select.
    await desk.click('#add-entry-btn');
    await waitShown('#entry-modal');
    await desk.click('.custom-select[data-select="gen-password-preset"] .custom-select-trigger');
    await waitShown('.custom-select[data-select="gen-password-preset"] .custom-select-option[data-value="long"]');
    await desk.click('.custom-select[data-select="gen-password-preset"] .custom-select-option[data-value="long"]');
    await focusIs('button.custom-select-trigger');
    assert.equal(await js(`return document.activeElement === document.querySelector('.custom-select[data-select="gen-password-preset"] .custom-select-trigger')`), true);
    await desk.key('Escape');
    await waitGone('#entry-modal');
  });

  test('after Ctrl+L and unlocking by typing, the focus is back where it was and Tab goes on through the vault', async () => {
    await openVault([{ title: 'Mail' }]);
    const lockAndUnlock = async () => {
      await desk.key('ctrl+l');
      await waitShown('#lock-overlay');
      await focusIs('#relock-password');
      await desk.type(PASSWORD);
      await desk.key('Return');
      await waitGone('#lock-overlay');
    };
    // Nothing focused before the lock: Tab starts again at the top of the vault screen.
    await js('document.activeElement?.blur(); return true');
    await lockAndUnlock();
    await desk.key('Tab');
    await focusIs('#security-btn');
    // A focused control gets the focus back, and Tab goes on from it.
    await desk.click('#add-entry-btn');
    await waitShown('#entry-modal');
    await desk.key('Escape');
    await focusIs('#add-entry-btn');
    await lockAndUnlock();
    await focusIs('#add-entry-btn');
    await desk.key('Tab');
    await focusIs('#lock-btn');
  });

  test('the attachment viewer and the palette give the focus back when they close, and Tab goes on from there', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'quorix-keyboard-'));
    after(() => rmSync(folder, { recursive: true, force: true }));
    writeFileSync(join(folder, 'notes.txt'), 'plain words\n');
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    const entry = await ok('add_entry', { request: { title: 'Files' } });
    await ok('add_attachment', { request: { entry_id: entry, path: join(folder, 'notes.txt') } });
    await js('location.reload(); return true');
    await desk.program.loaded(2);
    await desk.click(`#entry-list .entry-item[data-id="${entry}"]`);
    const view = '.detail-attachment-item[data-filename="notes.txt"] .detail-attachment-view';
    await waitShown(view);
    await js(`document.querySelector('${view}').focus(); return true`);
    await desk.key('Return');
    await waitShown('#attachment-viewer-modal');
    await focusIs('#attachment-viewer-close');
    await desk.key('Escape');
    await waitGone('#attachment-viewer-modal');
    await waitFor(() => js(`return document.activeElement === document.querySelector('${view}')`), 5000, 'the focus on View');
    await desk.key('Tab');
    await waitFor(() => js(`return document.activeElement?.classList.contains('detail-attachment-download')`), 5000, 'the focus on Download');
    // The palette opened from the search box goes back to it.
    await desk.click('#search-input');
    await desk.key('ctrl+p');
    await waitShown('#command-palette');
    await focusIs('#command-input');
    await desk.key('Escape');
    await waitGone('#command-palette');
    await focusIs('#search-input');
    // Nothing to go back to: Tab starts again at the top of the vault screen.
    await js('document.activeElement.blur(); return true');
    await desk.key('ctrl+p');
    await waitShown('#command-palette');
    await desk.key('Escape');
    await waitGone('#command-palette');
    await desk.key('Tab');
    await focusIs('#security-btn');
  });

  test('the trash confirmation focuses its safe button and gives the focus back to Delete', async () => {
    await openVault([{ title: 'Mail', username: 'ann' }]);
    await desk.click('#entry-list .entry-item[data-id]');
    await waitShown('#delete-entry-btn');
    await desk.click('#delete-entry-btn');
    await waitShown('#delete-confirm-modal');
    await focusIs('#delete-confirm-cancel');
    await desk.screenshot('trash-confirmation');
    await desk.key('Return');
    await waitGone('#delete-confirm-modal');
    await focusIs('#delete-entry-btn');
    assert.equal((await ok('list_entries')).entries.length, 1, 'Enter on the safe button keeps the login');
  });

  test('change password, import and erase open with their first field focused', async () => {
    await openVault([]);
    for (const [button, dialog, field, cancel] of [
      ['#change-password-btn', '#change-password-modal', '#change-current', '#change-password-cancel'],
      ['#import-btn', '#import-modal', '#import-json', '#import-cancel'],
      ['#erase-data-btn', '#erase-data-modal', '#erase-master-password', '#erase-cancel']]) {
      await desk.click('#settings-btn');
      await waitShown('#settings-modal');
      await desk.click(button);
      await waitShown(dialog);
      await focusIs(field);
      await desk.click(cancel);
      await waitGone(dialog);
    }
  });

  test('Enter in the password to reveal shows the password', async () => {
    await openVault([{ title: 'Mail', username: 'ann', password: 'Tr0ub4dor&3' }],
      [['set_view_password', { request: { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD } }]]);
    await desk.click('#entry-list .entry-item[data-id]');
    await waitShown('#detail-panel .reveal-btn');
    await desk.click('#detail-panel .reveal-btn');
    await waitShown('#reveal-prompt-modal');
    await focusIs('#reveal-prompt-password');
    await desk.type(VIEW_PASSWORD);
    await desk.key('Return');
    await waitGone('#reveal-prompt-modal');
    await waitFor(async () => (await js(`return document.querySelector('#detail-panel .pwd-display')?.textContent`)) === 'Tr0ub4dor&3',
      10000, 'the password shown');
  });

  test('Enter in the erase dialog erases the vault', async () => {
    await openVault([{ title: 'Mail' }]);
    await desk.click('#settings-btn');
    await waitShown('#settings-modal');
    await desk.click('#erase-data-btn');
    await waitShown('#erase-data-modal');
    await desk.fill('#erase-master-password', PASSWORD);
    await desk.screenshot('erase');
    await desk.key('Return');
    await waitFor(async () => (await ok('vault_exists')) === false, 15000, 'the vault to be erased');
  });

  test('onboarding keeps the focus on its buttons to the last step', async () => {
    await desk.launch();
    await waitShown('.onboarding-step[data-step="1"]');
    await desk.click('#onboarding-next');
    await waitShown('.onboarding-step[data-step="2"]');
    await focusIs('#onboarding-next');
    await desk.key('Return');
    await waitShown('.onboarding-step[data-step="3"]');
    await focusIs('#onboarding-get-started');
    await desk.key('Return');
    await waitShown('#setup-screen');
  });
});
