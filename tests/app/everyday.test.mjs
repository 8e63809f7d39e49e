// The program in its first window size (800 × 600) as a person uses it every day, on a desktop with a window
// manager and with real keys and pointer: long dialogs keep their buttons in reach, the themes stay readable,
// the settings say what they accept and the vault proof speaks of this system's tools. Screens are
// photographed into build/app-shots/everyday/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';
import { texts_below_aa } from '../ui/drawn_contrast.mjs';

const PASSWORD = 'Correct-Horse-42';

describe('everyday use in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'everyday' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const waitGone = (selector) => waitFor(async () => !(await desk.program.shown(selector)), 15000, `${selector} to go`);

  // A vault with these logins and settings, shown in the window as after a start, in the page's language
  // `locale` (a choice the page keeps in its local storage).
  async function openVault(logins = [], settings = {}, locale = 'en') {
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    await ok('update_settings', { request: settings });
    for (const request of logins) await ok('add_entry', { request });
    await desk.program.js(`localStorage.setItem('app-locale', ${JSON.stringify(locale)}); location.reload(); return true`);
    await desk.program.loaded(2);
    await waitShown('#vault-screen');
    if (logins.length > 0) await waitShown('#entry-list .entry-item[data-id]');
  }

  test('the window is 800 × 600 and the entry editor keeps Save in view while its fields scroll', async () => {
    await openVault();
    assert.deepEqual(await desk.program.js('return [innerWidth, innerHeight]'), [800, 600]);
    await desk.click('#add-entry-btn');
    await waitShown('#entry-modal');
    const fits = await desk.program.js(`const dialog = document.querySelector('#entry-modal .modal');
      const save = dialog.querySelector('button[type=submit]').getBoundingClientRect();
      const box = dialog.getBoundingClientRect();
      return { scrolls: dialog.scrollHeight > dialog.clientHeight, inside: save.top >= box.top && save.bottom <= box.bottom && save.bottom <= innerHeight }`);
    assert.deepEqual(fits, { scrolls: true, inside: true });
    await desk.screenshot('entry-editor-800x600');
    await desk.fill('#entry-title', 'Mail');
    await desk.click('#entry-notes');
    await desk.type('Notes are at the foot of the form.');
    await desk.screenshot('entry-editor-scrolled');
    await desk.click('#entry-form button[type=submit]');
    await waitGone('#entry-modal');
    assert.deepEqual((await ok('list_entries')).entries.map((e) => e.title), ['Mail']);
  });

  for (const theme of ['solarized-dark', 'sepia']) {
    test(`every text drawn reaches AA in ${theme}, with a login open`, async () => {
      await openVault([{ title: 'Bank', username: 'ann', password: 'abc', url: 'bank.example.com' }], { theme });
      await desk.click('#entry-list .entry-item[data-id]');
      await waitShown('#detail-panel .detail-entry-header h2');
      assert.equal(await desk.program.js('return document.documentElement.dataset.theme'), theme);
      await desk.screenshot(`login-${theme}`);
      const below = await desk.program.js(`return (${texts_below_aa})('body')`);
      assert.deepEqual(below, []);
    });
  }

  test('the vault proof names the command that hashes the file here, and that command gives the hash shown', async () => {
    await openVault([{ title: 'Bank' }]);
    await desk.click('#security-btn');
    await waitShown('#security-modal');
    await desk.click('#security-verify-run');
    await waitShown('.security-verify-how');
    await desk.program.js(`document.querySelector('.security-verify-how').scrollIntoView({ block: 'nearest' }); return true`);
    await desk.screenshot('vault-proof');
    const shown = await desk.program.js(`return {
      how: document.querySelector('.security-verify-how').textContent,
      command: document.querySelector('.security-verify-how .security-verify-code').textContent,
      hash: document.getElementById('security-verify-hash').textContent }`);
    assert.match(shown.how, /^To verify: hash the file yourself \(e\.g\. in a terminal: sha256sum "[^"]+vault\.bin"\)\. The hash must match the one above\.$/);
    const { stdout } = await promisify(execFile)('sh', ['-c', shown.command]);
    assert.equal(stdout.split(' ')[0], shown.hash);
  });

  for (const [locale, nothing] of [['en', 'No matching commands'], ['de', 'Keine passenden Befehle']]) {
    test(`the palette says so when nothing matches (${locale})`, async () => {
      await openVault([{ title: 'Bank' }], {}, locale);
      await desk.click('#search-input');
      await desk.key('ctrl+p');
      await waitShown('#command-palette');
      await desk.program.until('return document.activeElement?.id === "command-input"', 'the palette to take the focus');
      assert.equal(await desk.program.shown('.command-palette-empty'), false);
      await desk.type('zzz');
      await waitShown('.command-palette-empty');
      assert.equal(await desk.program.js(`return document.querySelector('.command-palette-empty').textContent`), nothing);
      assert.equal(await desk.program.js(`return document.querySelectorAll('#command-list .command-palette-item').length`), 0);
      await desk.screenshot(`palette-nothing-${locale}`);
      await desk.key('ctrl+a', 'BackSpace');
      await waitFor(async () => !(await desk.program.shown('.command-palette-empty')), 5000, 'the message to go');
      assert.equal(await desk.program.js(`return document.querySelectorAll('#command-list .command-palette-item').length`), 5);
    });
  }

  test('a settings number outside what the vault keeps shows its range until it is back inside', async () => {
    await openVault();
    await desk.click('#settings-btn');
    await waitShown('#settings-modal');
    const fields = [['#setting-lock-timeout', '10', '45', 'Between 30 and 3600 seconds'],
      ['#setting-clipboard-clear', '301', '300', 'Between 5 and 300 seconds'],
      ['#setting-reveal-timeout', '2', '60', 'Between 3 and 60 seconds']];
    for (const [field, outside, inside, range] of fields) {
      assert.equal(await desk.program.shown(`${field}-range`), false, field);
      await desk.fill(field, outside);
      await waitShown(`${field}-range`);
      assert.equal(await desk.program.js(`return document.querySelector('${field}-range').textContent`), range);
      if (field === '#setting-lock-timeout') {
        await desk.screenshot('settings-out-of-range');
        assert.deepEqual(await desk.program.js(`return (${texts_below_aa})('#settings-modal')`), []);
      }
      await desk.fill(field, inside);
      await waitFor(async () => !(await desk.program.shown(`${field}-range`)), 5000, `${field}'s range to go`);
    }
  });

  test('a folder filter that leaves out the login shown also takes it out of the detail', async () => {
    await desk.launch();
    await ok('create_vault', { request: { password: PASSWORD } });
    const folder = await ok('add_folder', { request: { name: 'Work' } });
    await ok('add_entry', { request: { title: 'Bank', username: 'ann' } });
    await ok('add_entry', { request: { title: 'Wiki', username: 'ann', folder_id: folder } });
    await desk.program.js('location.reload(); return true');
    await desk.program.loaded(2);
    await waitShown('#entry-list .entry-item[data-id]');
    const detailTitle = () => desk.program.js(`const panel = document.getElementById('detail-panel');
      return panel.classList.contains('empty') ? null : panel.querySelector('.detail-entry-header h2')?.textContent ?? null`);
    await desk.click('#entry-list .entry-item:has(.entry-item-title)');
    await waitFor(async () => (await detailTitle()) === 'Bank', 10000, 'Bank in the detail');
    await desk.click(`#sidebar .sidebar-folder-item[data-folder-id="${folder}"]`);
    await waitFor(async () => JSON.stringify(await desk.program.js(`return [...document.querySelectorAll('#entry-list .entry-item-title')].map((t) => t.textContent)`)) === '["Wiki"]',
      10000, 'the folder\'s list');
    await waitFor(async () => (await detailTitle()) === null, 5000, 'the detail to let Bank go')
      .catch(async (error) => { throw new Error(`${error.message}; it shows ${await detailTitle()}`); });
    await desk.screenshot('folder-filter');
    await desk.click('#entry-list .entry-item:has(.entry-item-title)');
    await waitFor(async () => (await detailTitle()) === 'Wiki', 10000, 'Wiki in the detail');
  });
});
