// What a person typed, and what the vault holds, survive a refusal, with real key presses on a desktop with
// a window manager: a refused password change, export or import keeps what was typed; the strength badge of a
// masked password is drawn as discs, its word shows with the password; an editor saves a record the core
// keeps (an expired card, a login whose URL has no scheme) when the user changed another field, and still
// checks a field the user changed. Screens are photographed into build/app-shots/kept-input/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const NEW_PASSWORD = 'Battery-Staple-77';
const VIEW_PASSWORD = 'View-Pass-77';

describe('what was typed and what is kept', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'kept-input' });
  const { desk } = suite;

  const ok = (cmd, args) => desk.program.expectOk(cmd, args);
  const js = (body) => desk.program.js(body);
  const until = (body, what) => desk.program.until(body, what);
  const waitShown = (selector) => waitFor(() => desk.program.shown(selector), 15000, `${selector} to show`);
  const waitGone = (selector) => waitFor(async () => !(await desk.program.shown(selector)), 15000, `${selector} to go`);
  const values = (...ids) => js(`return ${JSON.stringify(ids)}.map((id) => document.getElementById(id).value)`);
  const textOf = (id) => js(`return document.getElementById('${id}').textContent`);

  const openVault = (commands) => desk.openVault(PASSWORD, commands);

  async function openFromSettings(button, dialog) {
    await desk.click('#settings-btn');
    await waitShown('#settings-modal');
    await desk.click(button);
    await waitShown(dialog);
  }

  test('a refused password change, export or import keeps what was typed; a change that goes through empties it', async () => {
    await openVault([['set_view_password', { request: { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD } }],
      ['add_entry', { request: { title: 'Mail', password: 'Tr0ub4dor&3' } }]]);

    // A wrong current password: the core says no, the three fields stay as typed.
    await openFromSettings('#change-password-btn', '#change-password-modal');
    await desk.type('Not-The-Password-1');
    await desk.key('Tab');
    await desk.type(NEW_PASSWORD);
    await desk.key('Tab');
    await desk.type(NEW_PASSWORD);
    await desk.key('Return');
    await until(`return document.getElementById('change-password-error').textContent !== ''`, 'the refusal');
    assert.equal(await textOf('change-password-error'), 'Invalid password');
    assert.deepEqual(await values('change-current', 'change-new', 'change-confirm'), ['Not-The-Password-1', NEW_PASSWORD, NEW_PASSWORD]);
    await desk.screenshot('change-refused');
    // Only the current password is put right; the change then goes through and empties the fields.
    await desk.fill('#change-current', PASSWORD);
    await desk.key('Return');
    await waitGone('#change-password-modal');
    assert.deepEqual(await values('change-current', 'change-new', 'change-confirm'), ['', '', '']);
    assert.equal(await ok('verify_master_password', { request: { password: NEW_PASSWORD } }), true);

    // An export to a file without the password to reveal: the master password stays; with it, the save
    // dialog opens, and cancelling it leaves both.
    await openFromSettings('#export-to-file-btn', '#export-to-file-modal');
    await desk.fill('#export-to-file-master-password', NEW_PASSWORD);
    await desk.click('#export-to-file-do');
    await until(`return document.getElementById('export-to-file-error').textContent === 'Enter your password to reveal'`, 'the refusal');
    assert.deepEqual(await values('export-to-file-master-password'), [NEW_PASSWORD]);
    await desk.fill('#export-to-file-reveal-password', VIEW_PASSWORD);
    await desk.click('#export-to-file-do');
    const chooser = await desk.findWindow('Save File', null, 20000);
    await suite.display.exec('xdotool', ['windowfocus', '--sync', chooser, 'key', 'Escape']);
    await waitFor(async () => !(await suite.display.exec('xdotool', ['search', '--onlyvisible', '--name', '^Save File$']).catch(() => '')).trim(),
      10000, 'the save dialog to close');
    await until(`return !document.getElementById('export-to-file-do').disabled`, 'the run to end');
    assert.equal(await desk.program.shown('#export-to-file-modal'), true);
    assert.deepEqual(await values('export-to-file-master-password', 'export-to-file-reveal-password'), [NEW_PASSWORD, VIEW_PASSWORD]);
    await desk.click('#export-to-file-cancel');
    await waitGone('#export-to-file-modal');
    assert.deepEqual(await values('export-to-file-master-password', 'export-to-file-reveal-password'), ['', '']);

    // An import the core refuses for its format: the pasted text stays, to be put right.
    await openFromSettings('#import-btn', '#import-modal');
    await desk.click('#import-json');
    const refused = '{"items": [{"title": "Bank"}]}';
    await desk.type(refused);
    await until(`return document.getElementById('import-json').value === ${JSON.stringify(refused)}`, 'the text typed');
    await desk.click('#import-do');
    await until(`return document.getElementById('import-error').textContent !== ''`, 'the refusal');
    assert.match(await textOf('import-error'), /Invalid format: expected entries array/);
    assert.deepEqual(await values('import-json'), [refused]);
    await desk.screenshot('import-refused');
    await desk.click('#import-cancel');
    await waitGone('#import-modal');
  });

  test('the strength badge is drawn as discs while the password is masked and as its word once it shows', async () => {
    const ids = await openVault([['add_entry', { request: { title: 'Strong', password: 'correct-horse-battery-staple-42!' } }],
      ['add_entry', { request: { title: 'Weak', password: 'abc' } }]]);
    for (const [index, word] of ['Strong', 'Weak'].entries()) {
      await desk.click(`#entry-list .entry-item[data-id="${ids[index]}"]`);
      await until(`return document.querySelector('#detail-panel .detail-entry-header h2')?.textContent === '${word}'
        && document.querySelector('#detail-panel .pwd-strength') !== null`, `the detail of ${word}`);
      const drawn = () => js(`const box = document.querySelector('#detail-panel .detail-password .value');
        const badge = box.querySelector('.pwd-strength');
        return { masked: box.classList.contains('masked'), word: badge.textContent,
          badge: getComputedStyle(badge).webkitTextSecurity, password: getComputedStyle(box.querySelector('.pwd-display')).webkitTextSecurity }`);
      // Only the badge's colours tell the strength while the password is masked.
      assert.deepEqual(await drawn(), { masked: true, word, badge: 'disc', password: 'disc' });
      await desk.screenshot(`badge-${word.toLowerCase()}-masked`);
      await desk.click('#detail-panel .detail-password .reveal-btn');
      await until(`return !document.querySelector('#detail-panel .detail-password .value').classList.contains('masked')`, 'the password shown');
      assert.deepEqual(await drawn(), { masked: false, word, badge: 'none', password: 'none' });
      await desk.screenshot(`badge-${word.toLowerCase()}-shown`);
    }
  });

  test('an editor saves a kept year or URL the user did not change, and checks the ones the user changed', async () => {
    const [card, login] = await openVault([
      ['add_card', { request: { name: 'Old card', expiry_month: 5, expiry_year: 2015 } }],
      ['add_entry', { request: { title: 'Imported', url: 'example.com', password: 'old-password' } }],
    ]);

    // The card: only its name changed.
    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await waitShown(`#entry-list .entry-item[data-card-id="${card}"]`);
    await desk.click(`#entry-list .entry-item[data-card-id="${card}"]`);
    await waitShown('#edit-card-btn');
    await desk.click('#edit-card-btn');
    await waitShown('#card-modal');
    await until(`return document.getElementById('card-expiry-year').value === '2015'`, 'the card in the editor');
    await desk.fill('#card-name', 'Renamed card');
    await desk.key('Return');
    await waitGone('#card-modal');
    let stored = await ok('get_card', { id: card });
    assert.deepEqual([stored.name, stored.expiry_month, stored.expiry_year], ['Renamed card', 5, 2015]);
    // A year the user typed is checked as ever: 2016 is refused and nothing is saved.
    await desk.click('#edit-card-btn');
    await waitShown('#card-modal');
    await until(`return document.getElementById('card-expiry-year').value === '2015'`, 'the card in the editor');
    await desk.fill('#card-expiry-year', '2016');
    await desk.key('Return');
    await until(`return document.activeElement?.id === 'card-expiry-year' && document.getElementById('card-expiry-year').validity.rangeUnderflow`,
      'the year refused');
    await desk.screenshot('card-year-refused');
    assert.equal(await desk.program.shown('#card-modal'), true);
    stored = await ok('get_card', { id: card });
    assert.equal(stored.expiry_year, 2015);
    await desk.click('#card-cancel');
    await waitGone('#card-modal');

    // The login: only its password changed.
    await desk.click('#sidebar .sidebar-item[data-view="entries"]');
    await waitShown(`#entry-list .entry-item[data-id="${login}"]`);
    await desk.click(`#entry-list .entry-item[data-id="${login}"]`);
    await waitShown('#edit-entry-btn');
    await desk.click('#edit-entry-btn');
    await waitShown('#entry-modal');
    await until(`return document.getElementById('entry-url').value === 'example.com'`, 'the login in the editor');
    await desk.fill('#entry-password', 'new-password-1');
    await desk.key('Return');
    await waitGone('#entry-modal');
    let entry = await ok('get_entry', { id: login });
    assert.deepEqual([entry.password, entry.url], ['new-password-1', 'example.com']);
    // A URL the user typed is checked as ever.
    await desk.click('#edit-entry-btn');
    await waitShown('#entry-modal');
    await until(`return document.getElementById('entry-url').value === 'example.com'`, 'the login in the editor');
    await desk.fill('#entry-url', 'example.org');
    await desk.key('Return');
    await until(`return document.activeElement?.id === 'entry-url' && document.getElementById('entry-url').validity.typeMismatch`, 'the URL refused');
    await desk.screenshot('url-refused');
    assert.equal(await desk.program.shown('#entry-modal'), true);
    entry = await ok('get_entry', { id: login });
    assert.equal(entry.url, 'example.com');
  });
});
