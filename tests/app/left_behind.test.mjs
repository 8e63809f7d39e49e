// What a closed or erased vault leaves outside the page, in the real program: the X primary selection (what a
// middle click pastes) after a note's or a card note's text was selected and the vault locked, erased or reset;
// the page's stored data in the data folder's webview/ files after a search was typed and the vault erased or
// reset; the introduction's replay when the vault locks over it; and the look, orders and dialogs the next
// vault starts with. Every place gets a text of its own, found nowhere else, and input is real (xdotool).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const NEXT_PASSWORD = 'Another-Vault-17';

const NOTE_TEXT = 'NoteSelected-m4Rt';
const CARD_NOTES = 'CardNoteSelected-m4Rt';
const SEARCHED = 'SearchTyped-m4Rt';
const FOLDER = 'Folder-m4Rt';
const ELSEWHERE = 'Selected elsewhere';
const FIRST_START_KEEPS = { 'app-locale': 'en', quorix_onboarding_done: 'true' };

// What `read` gives, or `nothing` when the file or folder went between its listing and the read: the web
// processes of a program that has just ended may still fold their storage's journal in and remove its files.
function unlessGone(read, nothing) {
  try {
    return read();
  } catch (error) {
    if (error.code === 'ENOENT') return nothing;
    throw error;
  }
}

// Every file under `folder`, with its path.
function filesUnder(folder) {
  const found = [];
  for (const entry of unlessGone(() => readdirSync(folder, { withFileTypes: true }), [])) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}

const bytesOf = (path) => unlessGone(() => readFileSync(path), Buffer.alloc(0));

// The files under `folder` that hold `text`, as UTF-8 or as UTF-16 (the engine keeps stored values in UTF-16).
function filesHolding(folder, text) {
  const forms = [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le')];
  return filesUnder(folder).filter((path) => {
    const bytes = bytesOf(path);
    return forms.some((form) => bytes.includes(form));
  });
}

describe('what a closed or erased vault leaves behind', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'left-behind' });
  const { desk } = suite;
  let p = null;

  const coreSays = (cmd, args) => p.expectOk(cmd, args);
  const waitShown = (selector, timeoutMs = 15000) => waitFor(() => p.shown(selector), timeoutMs, `${selector} to show`);
  const waitGone = (selector, timeoutMs = 15000) => waitFor(async () => !(await p.shown(selector)), timeoutMs, `${selector} to go`);
  const webviewFolder = () => join(p.appdata, 'com.quorix.app', 'webview');

  // What a middle click would paste now: the primary selection's text, '' when nobody holds one.
  const primary = () => desk.display.exec('xclip', ['-o', '-selection', 'primary']).catch(() => '');
  const selectElsewhere = (text) => desk.display.exec('sh', ['-c',
    `printf %s '${text}' | xclip -i -selection primary >/dev/null 2>&1`]);

  // Three real clicks select the paragraph under the pointer, as a person selects a note's text.
  async function tripleClick(selector) {
    const [x, y] = await desk.pointAt(selector);
    await desk.xdotool('mousemove', String(x), String(y), 'click', '--repeat', '3', '--delay', '80', '1');
  }

  // Shows the one item of a kind (its section, then a click on its row) and selects the text `selector` finds
  // in its detail.
  async function selectItemText(view, selector, text) {
    await desk.click(`#sidebar .sidebar-item[data-view="${view}"]`);
    await waitShown('#entry-list .entry-item');
    await desk.click('#entry-list .entry-item');
    await waitShown(selector);
    await tripleClick(selector);
    await waitFor(async () => (await primary()).includes(text), 5000, `${text} in the primary selection`);
  }

  async function unlockOverlay() {
    await desk.fill('#relock-password', PASSWORD);
    await desk.key('Return');
    await waitGone('#lock-overlay');
  }

  async function openVault(setup) {
    p = await desk.launch(suite.freshData());
    await coreSays('create_vault', { request: { password: PASSWORD } });
    await setup?.();
    // What a person's first start leaves: the introduction seen and a language chosen.
    await p.js(`localStorage.setItem('quorix_onboarding_done', 'true'); localStorage.setItem('app-locale', 'en'); return true`);
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitShown('#vault-screen');
  }

  // The erase as a person does it: Settings, "Erase all data", the master password, Erase.
  async function eraseThroughSettings() {
    await desk.click('#settings-btn');
    await desk.click('#erase-data-btn');
    await waitShown('#erase-data-modal');
    await desk.fill('#erase-master-password', PASSWORD);
    await desk.click('#erase-do');
    await waitShown('#setup-screen');
  }

  async function createNextVault() {
    await desk.fill('#setup-password', NEXT_PASSWORD);
    await desk.fill('#setup-confirm', NEXT_PASSWORD);
    await desk.key('Return');
    await waitShown('#vault-screen');
  }

  // A search typed into the box and left: the page keeps it among the recent searches, and the engine writes
  // it into the data folder's files.
  async function typeSearch() {
    await desk.click('#search-input');
    await desk.type(SEARCHED);
    await desk.key('Tab');
    await p.until(`return (localStorage.getItem('quorix_recent_searches') ?? '').includes(${JSON.stringify(SEARCHED)})`, 'the search kept');
    await waitFor(() => filesHolding(webviewFolder(), SEARCHED).length > 0, 20000, 'the search in the stored data');
    // The box emptied again, so the lists show every item.
    await desk.click('#search-input');
    await desk.key('ctrl+a', 'BackSpace', 'Tab');
    await p.until(`return document.getElementById('search-input').value === ''`, 'the search box emptied');
  }

  // Ends the program from the tray (the engine closes its storage, folding its journal in) and answers what
  // of the search is left in any file of the page's stored data; starts it again on the same folder.
  async function quitAndLookForTheSearch() {
    assert.equal((await desk.quitFromTray()).code, 0);
    const left = filesHolding(webviewFolder(), SEARCHED);
    p = await desk.launch(p.appdata);
    return left;
  }

  test('a lock, an erase and a reset leave no selected note in the primary selection and no search on disk', async () => {
    await openVault(async () => {
      await coreSays('add_text_file', { request: { title: 'Diary', content: NOTE_TEXT } });
      await coreSays('add_card', { request: { name: 'Travel card', number: '4111111111111111', notes: CARD_NOTES } });
    });

    // A note's text selected, then Ctrl+L; a card's notes selected, then the tray's Lock.
    const selections = [
      ['textFiles', '#note-content-area', NOTE_TEXT, () => desk.key('ctrl+l')],
      ['cards', '#detail-panel .field-value-notes', CARD_NOTES, () => desk.tray('Lock')],
    ];
    for (const [view, selector, text, lock] of selections) {
      await selectItemText(view, selector, text);
      await lock();
      await waitShown('#lock-overlay');
      await waitFor(async () => !(await primary()).includes(text), 5000, `${text} to leave the primary selection`);
      assert.equal(await primary(), '', 'nobody holds the primary selection');
      await unlockOverlay();
    }

    // What another program selected stays when the vault locks.
    await selectElsewhere(ELSEWHERE);
    await waitFor(async () => (await primary()) === ELSEWHERE, 5000, 'the other program\'s selection');
    await desk.key('ctrl+l');
    await waitShown('#lock-overlay');
    await waitFor(async () => !(await coreSays('is_unlocked')), 5000, 'the core to lock');
    assert.equal(await primary(), ELSEWHERE, 'another program\'s selection is left alone');
    await unlockOverlay();

    // A search and a selected note, then the erase.
    await typeSearch();
    await selectItemText('textFiles', '#note-content-area', NOTE_TEXT);
    await eraseThroughSettings();
    assert.ok(!(await primary()).includes(NOTE_TEXT), 'the erased vault\'s note is not in the primary selection');
    assert.deepEqual(await p.js('return { ...localStorage }'), FIRST_START_KEEPS, 'what a first start keeps');
    assert.deepEqual(await quitAndLookForTheSearch(), [], 'no file holds the erased vault\'s search');
    // What was written after the removal is kept: the next start goes straight to the setup screen.
    await waitShown('#setup-screen');
    assert.deepEqual(await p.js('return { ...localStorage }'), FIRST_START_KEEPS);

    // A new vault, a search, a lock, and "Forgot password?" → Reset vault.
    await createNextVault();
    await typeSearch();
    await desk.key('ctrl+l');
    await waitShown('#lock-overlay');
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitShown('#unlock-screen');
    await desk.click('#forgot-password-btn');
    await waitShown('#reset-confirm-modal');
    await desk.click('#reset-confirm-ok');
    await waitShown('#setup-screen');
    assert.deepEqual(await quitAndLookForTheSearch(), [], 'no file holds the reset vault\'s search');
    await waitShown('#setup-screen');
    assert.deepEqual(await p.js('return { ...localStorage }'), FIRST_START_KEEPS);
    assert.deepEqual(await p.problems(), []);
  });

  test('a lock during the introduction\'s replay leaves the unlock field on top and usable', async () => {
    await openVault();
    await desk.click('#settings-btn');
    await desk.click('#settings-onboarding-replay');
    await waitShown('#onboarding-screen');
    await desk.screenshot('replay');
    await desk.tray('Lock');
    await waitShown('#lock-overlay');
    await waitGone('#onboarding-screen');
    await desk.screenshot('locked-over-replay');
    // desk.fill clicks the field, which fails while anything covers it.
    await unlockOverlay();
    assert.equal(await coreSays('is_unlocked'), true);
    assert.equal(await p.shown('#onboarding-screen'), false, 'the replay stays closed');
    assert.deepEqual(await p.problems(), []);
  });

  test('the vault made after an erase starts with the first orders, the first look, the sidebar open and empty dialogs', async () => {
    await openVault(async () => {
      await coreSays('update_settings', { request: { theme: 'nord', density: 'compact' } });
      await coreSays('add_folder', { request: { name: FOLDER } });
      await coreSays('add_entry', { request: { title: 'Mail' } });
      await coreSays('add_card', { request: { name: 'Travel card', number: '4111111111111111' } });
    });
    const look = () => p.js(`return [document.documentElement.dataset.theme, document.documentElement.dataset.density]`);
    const sortShown = () => p.js(`return document.getElementById('list-sort').value`);
    assert.deepEqual(await look(), ['nord', 'compact']);

    // The old vault's orders (logins, then cards), its sidebar collapsed, a folder's dialogs opened and cancelled.
    const chooseOrder = async (order) => {
      await desk.click('.custom-select[data-select="list-sort"] .custom-select-trigger');
      await desk.click(`.custom-select[data-select="list-sort"] .custom-select-option[data-value="${order}"]`);
      await p.until(`return document.getElementById('list-sort').value === '${order}'`, `the order ${order}`);
    };
    await chooseOrder('name_desc');
    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await chooseOrder('date_desc');
    const folderRow = '#sidebar-folders .sidebar-folder-item';
    await desk.click(folderRow, { button: 3 });
    await desk.click('#context-menu-edit-section');
    await waitShown('#edit-section-modal');
    await desk.click('#edit-section-cancel');
    await waitGone('#edit-section-modal');
    await desk.click(folderRow, { button: 3 });
    await desk.click('#context-menu-delete-section');
    await waitShown('#delete-confirm-modal');
    await desk.click('#delete-confirm-cancel');
    await waitGone('#delete-confirm-modal');
    const dialogTexts = () => p.js(`return [document.getElementById('edit-section-input').value,
      document.getElementById('delete-confirm-message').textContent]`);
    assert.ok((await dialogTexts()).every((text) => text.includes(FOLDER)), 'the cancelled dialogs hold the name');
    await desk.click('#sidebar-toggle');
    await p.until(`return document.getElementById('sidebar').classList.contains('sidebar--collapsed')`, 'the sidebar collapsed');

    // A lock empties the cancelled dialogs.
    await desk.key('ctrl+l');
    await waitShown('#lock-overlay');
    assert.ok((await dialogTexts()).every((text) => !text.includes(FOLDER)), 'a lock empties the cancelled dialogs');
    await unlockOverlay();
    await desk.click(folderRow, { button: 3 });
    await desk.click('#context-menu-edit-section');
    await waitShown('#edit-section-modal');
    await desk.click('#edit-section-cancel');
    await waitGone('#edit-section-modal');

    await eraseThroughSettings();
    await desk.screenshot('setup-after-erase');
    assert.deepEqual(await look(), ['dark', 'comfortable'], 'the setup screen shows the first look');
    assert.deepEqual(await dialogTexts(), ['', 'This item will be moved to trash.'], 'the dialogs hold no name');

    await createNextVault();
    await desk.screenshot('new-vault-after-erase');
    assert.equal(await p.js(`return document.getElementById('sidebar').classList.contains('sidebar--collapsed')`), false,
      'the sidebar is open');
    assert.equal(await sortShown(), 'name_asc', 'the logins in the first order');
    await desk.click('#sidebar .sidebar-item[data-view="cards"]');
    await p.until(`return document.querySelector('#sidebar .sidebar-item.active')?.dataset.view === 'cards'`, 'the cards');
    assert.equal(await sortShown(), 'name_asc', 'the cards in the first order');
    assert.deepEqual(await p.problems(), []);
  });
});
