// The whole program used as a person uses it, on a desktop with a window manager: from the first start through
// creating a vault, adding, sorting, starring and reordering items, every way of locking, exporting to files,
// changing the master password and quitting, to a second start where everything is still there, and on to
// erasing the vault. Input is real (pointer and keys through xdotool); results are read from the page, from the
// core through the page's bridge, and from files on disk. Every screen and dialog passed is photographed into
// build/app-shots/journey/.
//
// The journey is the list JOURNEY below, one step per function, run in order on one shared record `j`; a step
// that fails stops the journey and leaves a screenshot named after it. A step is an async function of `j`:
// `j.desk` gives real input, windows and screenshots (desktop.mjs), `j.p` the running program's page and core,
// and what a step stores in the vault it also records in `j`, so that everyItemIsThere can check it after the
// restart. Adding a step is writing its function and naming it in the list where it happens.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const FIRST_PASSWORD = 'Correct-Horse-42';
const NEW_PASSWORD = 'Battery-Staple-73';
const SCREENS = ['onboarding-screen', 'setup-screen', 'unlock-screen', 'vault-screen'];
const LOCK_TIMEOUT_SECS = 30;  // the shortest the vault keeps
const TOTP_SECRET = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';

// ---- what the steps share ----

const shownScreen = (p) => p.js(`return ${JSON.stringify(SCREENS)}
  .filter((id) => !document.getElementById(id).classList.contains('hidden')).join()`);

async function waitScreen(j, id) {
  await waitFor(async () => (await shownScreen(j.p)) === id, 15000, `the screen ${id}`);
}

const waitShown = (j, selector, timeoutMs = 15000) =>
  waitFor(() => j.p.shown(selector), timeoutMs, `${selector} to show`);
const waitGone = (j, selector, timeoutMs = 15000) =>
  waitFor(async () => !(await j.p.shown(selector)), timeoutMs, `${selector} to go`);

const coreSays = (j, cmd, args) => j.p.expectOk(cmd, args);

const rowTitles = (j) => j.p.js(`return [...document.querySelectorAll('#entry-list .entry-item')]
  .map((row) => row.querySelector('.entry-item-title')?.textContent ?? row.textContent)`);
const toastText = (j) => j.p.js(`return document.getElementById('toast-container').textContent`);

async function showSection(j, view) {
  await j.desk.click(`#sidebar .sidebar-item[data-view="${view}"]`);
  await j.p.until(`return document.querySelector('#sidebar .sidebar-item[data-view="${view}"]').classList.contains('active')`,
    `the section ${view}`);
}

// A section's add dialog, opened from its button in the header.
async function openAddDialog(j, view, button, dialog) {
  await showSection(j, view);
  await j.desk.click(button);
  await waitShown(j, dialog);
}

// Saves the dialog and opens the new item's row.
async function saveAndOpenRow(j, saveButton, dialog, row) {
  await j.desk.click(saveButton);
  await waitGone(j, dialog);
  await j.desk.click(`#entry-list .entry-item${row}`);
}

// The lock overlay covers the vault and the core holds no open vault.
async function expectLocked(j, shot) {
  await waitShown(j, '#lock-overlay');
  await waitFor(async () => (await coreSays(j, 'is_unlocked')) === false, 5000, 'the core to lock');
  assert.equal(await j.p.js(`return document.getElementById('relock-password').value`), '');
  if (shot) await j.desk.screenshot(shot);
}

async function unlockFromOverlay(j) {
  await j.desk.fill('#relock-password', j.password);
  await j.desk.key('Return');
  await waitGone(j, '#lock-overlay');
  assert.equal(await coreSays(j, 'is_unlocked'), true);
  assert.equal(await shownScreen(j.p), 'vault-screen');
}

async function saveEntryEditor(j, title) {
  await j.desk.click('#entry-form button[type=submit]');
  await waitGone(j, '#entry-modal');
  await waitFor(async () => (await rowTitles(j)).includes(title), 10000, `the row ${title}`);
}

async function listedEntry(j, title) {
  const entry = (await coreSays(j, 'list_entries')).entries.find((e) => e.title === title);
  assert.ok(entry, `${title} is in the vault`);
  return coreSays(j, 'get_entry', { id: entry.id });
}

// ---- the steps ----

async function firstStartShowsOnboarding(j) {
  await j.desk.launch(j.appdata, { env: { XDG_DOWNLOAD_DIR: j.downloads } });
  await waitScreen(j, 'onboarding-screen');
  await waitShown(j, '.onboarding-step[data-step="1"]');
  await j.desk.screenshot('onboarding-welcome');
}

async function onboardingLeadsToSetup(j) {
  for (const step of [2, 3]) {
    await j.desk.click('#onboarding-next');
    await waitShown(j, `.onboarding-step[data-step="${step}"]`);
    await j.desk.screenshot(`onboarding-step-${step}`);
  }
  await j.desk.click('#onboarding-get-started');
  await waitScreen(j, 'setup-screen');
  await j.desk.screenshot('setup');
}

async function createVault(j) {
  await j.desk.fill('#setup-password', j.password);
  await j.desk.fill('#setup-confirm', j.password);
  await j.desk.screenshot('setup-filled');
  await j.desk.key('Return');
  await waitScreen(j, 'vault-screen');
  await j.desk.screenshot('vault-empty');
  assert.equal(await coreSays(j, 'is_unlocked'), true);
  const file = readFileSync(join(j.appdata, 'com.quorix.app', 'vault.bin'));
  assert.equal(file.subarray(0, 5).toString('latin1'), 'VAULT');
  assert.ok(!file.includes(Buffer.from(j.password)), 'the password is not in the vault file');
}

async function addLoginFromTemplateWithGeneratedPassword(j) {
  await j.desk.click('#templates-btn');
  await waitShown(j, '#templates-modal .template-card[data-template-id="login"]');
  await j.desk.screenshot('templates');
  await j.desk.click('#templates-modal .template-card[data-template-id="login"]');
  await waitShown(j, '#entry-modal');
  await j.desk.screenshot('login-editor');
  await j.desk.fill('#entry-title', 'Mail');
  await j.desk.fill('#entry-username', 'ann@example.com');
  // The template starts the URL with "https://", which the form refuses to save as it stands.
  await j.desk.fill('#entry-url', 'https://mail.example.com');
  await j.desk.click('#gen-password-btn');
  const generated = await j.p.until(`const v = document.getElementById('entry-password').value; return v.length === 20 && v`,
    'the generated password');
  await j.desk.screenshot('login-generated-password');
  await saveEntryEditor(j, 'Mail');
  await j.desk.screenshot('login-saved');
  const entry = await listedEntry(j, 'Mail');
  assert.equal(entry.password, generated);
  j.logins.push({ title: 'Mail', username: 'ann@example.com', password: generated, url: 'https://mail.example.com' });
}

// The login's detail with its attachment list loaded (its Add button works from then on).
async function showLoginDetail(j, title) {
  await j.desk.click(`#entry-list .entry-item[data-id="${(await listedEntry(j, title)).id}"]`);
  await j.p.until(`const list = document.getElementById('detail-attachments-list');
    return list !== null && !list.classList.contains('detail-attachments-list--loading')`, 'the attachment list');
}

async function attachFileThroughNativeDialog(j) {
  await showLoginDetail(j, 'Mail');
  await j.desk.click('#detail-add-attachment-btn');
  const title = 'Choose file to attach';
  await j.desk.screenshot('attach-file-dialog', await j.desk.findWindow(title, null, 20000));
  await j.desk.chooseFile(title, j.attachment.path);
  await waitShown(j, `.detail-attachment-item[data-filename="${j.attachment.name}"]:not([data-uploading])`, 20000);
  assert.equal(await j.p.shown('#lock-overlay'), false, 'the dialog taking the focus did not lock');
  await j.desk.screenshot('login-detail-with-attachment');
}

// A second login, typed by hand, gives the search something to leave out.
async function addLoginByHand(j) {
  await j.desk.click('#add-entry-btn');
  await waitShown(j, '#entry-modal');
  await j.desk.fill('#entry-title', 'Bank');
  await j.desk.fill('#entry-username', 'ann');
  await j.desk.fill('#entry-password', 'Tr0ub4dor&3-bank');
  await saveEntryEditor(j, 'Bank');
  assert.equal((await listedEntry(j, 'Bank')).password, 'Tr0ub4dor&3-bank');
  j.logins.push({ title: 'Bank', username: 'ann', password: 'Tr0ub4dor&3-bank', url: null });
}

async function addMarkdownNote(j) {
  await openAddDialog(j, 'textFiles', '#add-textfile-btn', '#textfile-modal');
  await j.desk.fill('#textfile-title', j.note.title);
  await j.desk.click('[data-select="textfile-format"] .custom-select-trigger');
  await waitShown(j, '[data-select="textfile-format"] .custom-select-option[data-value="markdown"]');
  await j.desk.click('[data-select="textfile-format"] .custom-select-option[data-value="markdown"]');
  await j.desk.fill('#textfile-content', j.note.content);
  await j.desk.screenshot('note-editor');
  await saveAndOpenRow(j, '#textfile-save-btn', '#textfile-modal', '[data-textfile-id]');
  await waitShown(j, '#detail-panel .note-format-btn[data-view="rendered"]');
  await j.desk.click('#detail-panel .note-format-btn[data-view="rendered"]');
  await j.p.until(`return document.querySelector('#detail-panel h1')?.textContent === 'Plan'`, 'the rendered note');
  await j.desk.screenshot('note-detail-rendered');
  const [listed] = (await coreSays(j, 'list_text_files')).text_files;
  const note = await coreSays(j, 'get_text_file', { id: listed.id });
  assert.equal(note.title, j.note.title);
  assert.equal(note.content, j.note.content);
}

// The code shown is the one oathtool computes from the link's secret. The page asks for the code once a
// second, so at the turn of a period it shows the last one for a moment: the two are compared until they agree.
async function addAuthenticatorFromLink(j) {
  await openAddDialog(j, 'totp', '#add-totp-btn', '#totp-modal');
  await j.desk.fill('#totp-otpauth', j.totp.link);
  await j.desk.screenshot('authenticator-add');
  await saveAndOpenRow(j, '#totp-save-btn', '#totp-modal', '[data-totp-id]');
  const oathtool = async () => (await j.desk.display.exec('oathtool', ['--totp', '-b', j.totp.secret])).trim();
  let compared = 'nothing yet';
  await waitFor(async () => {
    const shown = await j.p.js(`return document.querySelector('#detail-panel .totp-code-value')?.textContent.replace(/\\s/g, '') ?? ''`);
    const computed = await oathtool();
    compared = `shown ${shown || 'no code'}, oathtool ${computed}`;
    return shown === computed;
  }, 10000, 'the code oathtool computes').catch((error) => { throw new Error(`${error.message}: ${compared}`); });
  await j.desk.screenshot('authenticator-detail');
  const [entry] = (await coreSays(j, 'list_totp_entries')).totp_entries;
  assert.deepEqual({ name: entry.name, issuer: entry.issuer }, { name: j.totp.name, issuer: j.totp.issuer });
}

async function addBackupCodes(j) {
  await openAddDialog(j, 'backupCodes', '#add-backupcode-btn', '#backupcode-modal');
  await j.desk.fill('#backupcode-name', j.backupCodes.name);
  await j.desk.fill('#backupcode-codes', j.backupCodes.codes.join('\n'));
  await j.desk.screenshot('backup-codes-add');
  await saveAndOpenRow(j, '#backupcode-save-btn', '#backupcode-modal', '[data-backupcode-id]');
  await j.p.until(`return document.querySelectorAll('#backup-codes-list .backup-code-row').length === ${j.backupCodes.codes.length}`,
    'the codes');
  await j.desk.screenshot('backup-codes-detail');
  assert.deepEqual(await storedBackupCodes(j), j.backupCodes);
}

async function storedBackupCodes(j) {
  const [listed] = (await coreSays(j, 'list_backup_code_entries')).backup_code_entries;
  const entry = await coreSays(j, 'get_backup_code_entry', { id: listed.id });
  return { name: entry.name, codes: entry.codes.map((c) => c.code) };
}

async function addCard(j) {
  await openAddDialog(j, 'cards', '#add-card-btn', '#card-modal');
  await j.desk.fill('#card-name', j.card.name);
  await j.desk.fill('#card-cardholder', j.card.cardholder_name);
  // typed as printed on the card; the vault keeps the digits
  await j.desk.fill('#card-number', j.card.number.replace(/(\d{4})(?=\d)/g, '$1 '));
  await j.desk.click('[data-select="card-expiry-month"] .custom-select-trigger');
  await j.desk.click(`[data-select="card-expiry-month"] .custom-select-option[data-value="${j.card.expiry_month}"]`);
  await j.desk.fill('#card-expiry-year', String(j.card.expiry_year));
  await j.desk.fill('#card-cvv', j.card.cvv);
  await j.desk.screenshot('card-add');
  await saveAndOpenRow(j, '#card-save-btn', '#card-modal', '[data-card-id]');
  await waitShown(j, '#detail-panel .card-detail');
  await j.desk.screenshot('card-detail');
  assert.deepEqual(await storedCard(j), j.card);
}

async function storedCard(j) {
  const [listed] = (await coreSays(j, 'list_cards')).cards;
  const card = await coreSays(j, 'get_card', { id: listed.id });
  return Object.fromEntries(Object.keys(j.card).map((key) => [key, card[key]]));
}

async function searchTheList(j) {
  await showSection(j, 'entries');
  assert.deepEqual((await rowTitles(j)).sort(), ['Bank', 'Mail']);
  await j.desk.click('#search-input');
  await j.desk.type('mai');
  await waitFor(async () => (await rowTitles(j)).join() === 'Mail', 5000, 'the search to leave Mail only');
  await j.desk.screenshot('search');
  await j.desk.key('ctrl+a', 'BackSpace');
  await waitFor(async () => (await rowTitles(j)).length === 2, 5000, 'both rows back');
}

// A login row's selector, by the title it shows.
const loginRow = async (j, title) => `#entry-list .entry-item[data-id="${(await listedEntry(j, title)).id}"]`;

// An order from the sort bar, a star on one login, and that login dragged by its handle above the other: the
// list then keeps the dragged order as its manual order, in the core.
async function sortFavouriteAndReorder(j) {
  await j.desk.click('[data-select="list-sort"] .custom-select-trigger');
  await waitShown(j, '[data-select="list-sort"] .custom-select-option[data-value="name_desc"]');
  await j.desk.screenshot('sort-choices');
  await j.desk.click('[data-select="list-sort"] .custom-select-option[data-value="name_desc"]');
  await waitFor(async () => (await rowTitles(j)).join() === 'Mail,Bank', 5000, 'the list sorted Z to A');

  await j.desk.click(`${await loginRow(j, 'Bank')} .entry-star-btn`);
  await waitFor(async () => (await listedEntry(j, 'Bank')).favorite === true, 5000, 'Bank to be a favourite');
  assert.equal((await listedEntry(j, 'Mail')).favorite, false);
  await j.desk.screenshot('sorted-and-starred');

  // Mail was made first, so it leads the manual order until Bank is dragged onto the top half of its row.
  const positions = async () => Object.fromEntries((await coreSays(j, 'list_entries')).entries.map((e) => [e.title, e.position]));
  const made = await positions();
  assert.ok(made.Mail < made.Bank, `positions as made: ${JSON.stringify(made)}`);
  await j.desk.drag(`${await loginRow(j, 'Bank')} .entry-item-drag-handle`, await loginRow(j, 'Mail'), { offsetY: -8 });
  await waitFor(async () => { const now = await positions(); return now.Bank < now.Mail; }, 5000, 'Bank to lead the manual order');
  await j.p.until(`return document.getElementById('list-sort').value === 'manual'`, 'the sort bar to show the manual order');
  assert.deepEqual(await rowTitles(j), ['Bank', 'Mail']);
  await j.desk.screenshot('reordered-by-dragging');
  j.manualOrder = ['Bank', 'Mail'];
  j.favourite = 'Bank';
}

// The settings dialog: lock on minimising, and the shortest lock time so that idling locks soon.
async function setLockOnMinimiseAndShortTimeout(j) {
  await j.desk.click('#settings-btn');
  await j.p.until(`return document.getElementById('setting-lock-timeout').value === '300'`, 'the settings form');
  await j.desk.screenshot('settings');
  await j.desk.fill('#setting-lock-timeout', String(LOCK_TIMEOUT_SECS));
  await j.desk.click('#toggle-lock-minimize');
  assert.equal(await j.p.js(`return document.getElementById('toggle-lock-minimize').classList.contains('active')`), true);
  await j.desk.screenshot('settings-lock-changed');
  await j.desk.click('#settings-close');
  await waitGone(j, '#settings-modal');
  await waitFor(async () => {
    const settings = await coreSays(j, 'get_settings');
    return settings.lock_timeout_secs === LOCK_TIMEOUT_SECS && settings.lock_on_minimize === true;
  }, 5000, 'the settings to be saved');
}

async function lockWithCtrlL(j) {
  await j.desk.key('ctrl+l');
  await expectLocked(j, 'locked');
  await unlockFromOverlay(j);
}

async function lockFromTray(j) {
  await j.desk.tray('Lock');
  await expectLocked(j);
  await unlockFromOverlay(j);
}

async function lockByMinimising(j) {
  await j.desk.minimize();
  await expectLocked(j);
  await j.desk.tray('Show');
  await j.desk.findWindow('Quorix', j.p.child.pid);
  await j.desk.screenshot('locked-after-minimising');
  await unlockFromOverlay(j);
}

async function lockByIdling(j) {
  // A key press starts the idle time afresh, so the time measured is the idling alone and not what the steps
  // before it spent after their last input.
  await j.desk.key('shift');
  const idleFrom = Date.now();
  await waitShown(j, '#lock-overlay', (LOCK_TIMEOUT_SECS + 15) * 1000);
  const idled = Date.now() - idleFrom;
  assert.ok(idled > (LOCK_TIMEOUT_SECS - 5) * 1000, `locked after ${idled} ms of idling`);
  await expectLocked(j);
  await unlockFromOverlay(j);
}

// The export to a file in each of its types, through the native save dialog; each file is the owner's alone.
async function exportToFiles(j) {
  const written = {};
  for (const format of ['json', 'csv', 'txt']) {
    await j.desk.click('#settings-btn');
    await j.desk.click('#export-to-file-btn');
    await waitShown(j, '#export-to-file-modal');
    await j.desk.fill('#export-to-file-master-password', j.password);
    await j.desk.click('#export-to-file-format-trigger');
    await j.desk.click(`#export-to-file-format-list .export-scope-option[data-value="${format}"]`);
    await j.p.until(`return document.getElementById('export-to-file-format').value === ${JSON.stringify(format)}`,
      `the file type ${format}`);
    await j.desk.screenshot(`export-to-file-${format}`);
    await j.desk.click('#export-to-file-do');
    const title = 'Save File';
    if (format === 'json') await j.desk.screenshot('export-save-dialog', await j.desk.findWindow(title, null, 20000));
    const path = join(j.exports, `vault.${format}`);
    await j.desk.saveFileAs(title, path);
    await waitFor(() => existsSync(path), 15000, `the ${format} file`);
    await waitGone(j, '#export-to-file-modal');
    assert.equal(statSync(path).mode & 0o777, 0o600, `the ${format} file's mode`);
    written[format] = readFileSync(path, 'utf8');
  }
  const exported = await coreSays(j, 'export_vault', { request: { redact_passwords: true } });
  assert.deepEqual(JSON.parse(written.json), JSON.parse(exported));
  assert.equal(written.csv.split('\r\n')[0], 'Title,Username,Password,URL,Notes');
  for (const login of j.logins) assert.ok(written.txt.includes(login.title), `${login.title} is in the text export`);
  assert.equal(await shownScreen(j.p), 'vault-screen');
}

async function changeMasterPassword(j) {
  await j.desk.click('#settings-btn');
  await waitShown(j, '#change-password-btn');
  await j.desk.click('#change-password-btn');
  await waitShown(j, '#change-password-modal');
  await j.desk.fill('#change-current', j.password);
  await j.desk.fill('#change-new', NEW_PASSWORD);
  await j.desk.fill('#change-confirm', NEW_PASSWORD);
  await j.desk.screenshot('change-password');
  await j.desk.key('Return');
  await waitGone(j, '#change-password-modal', 20000);
  j.password = NEW_PASSWORD;
  assert.equal(await coreSays(j, 'is_unlocked'), true);
}

async function quitFromTray(j) {
  assert.deepEqual(await j.p.problems(), []);
  assert.deepEqual(await j.desk.quitFromTray(), { code: 0, signal: null });
}

async function startAgainAndUnlock(j) {
  await j.desk.launch(j.appdata, { env: { XDG_DOWNLOAD_DIR: j.downloads } });
  await waitScreen(j, 'unlock-screen');
  await j.desk.screenshot('unlock');
  await j.desk.fill('#master-password', FIRST_PASSWORD);
  await j.desk.key('Return');
  await waitShown(j, '#unlock-error');
  assert.equal(await j.p.js(`return document.getElementById('unlock-error').textContent`), 'Invalid password');
  await j.desk.screenshot('unlock-refused-old-password');
  await j.desk.fill('#master-password', j.password);
  await j.desk.key('Return');
  await waitScreen(j, 'vault-screen');
}

async function everyItemIsThere(j) {
  await waitFor(async () => (await rowTitles(j)).length === j.logins.length, 10000, 'the logins');
  for (const login of j.logins) {
    const entry = await listedEntry(j, login.title);
    assert.deepEqual({ title: entry.title, username: entry.username, password: entry.password, url: entry.url }, login);
  }
  const notes = (await coreSays(j, 'list_text_files')).text_files;
  assert.deepEqual(notes.map((n) => n.title), [j.note.title]);
  assert.equal((await coreSays(j, 'get_text_file', { id: notes[0].id })).content, j.note.content);
  const totp = (await coreSays(j, 'list_totp_entries')).totp_entries;
  assert.deepEqual(totp.map((e) => [e.name, e.issuer]), [[j.totp.name, j.totp.issuer]]);
  assert.deepEqual(await storedBackupCodes(j), j.backupCodes);
  assert.deepEqual(await storedCard(j), j.card);
  const entries = (await coreSays(j, 'list_entries')).entries;
  assert.deepEqual(entries.filter((e) => e.favorite).map((e) => e.title), [j.favourite]);
  assert.deepEqual([...entries].sort((a, b) => a.position - b.position).map((e) => e.title), j.manualOrder);

  // The attachment, downloaded through its row, is the file that was attached, byte for byte.
  await showLoginDetail(j, 'Mail');
  const row = `.detail-attachment-item[data-filename="${j.attachment.name}"]`;
  await waitShown(j, `${row} .detail-attachment-download`);
  await j.desk.screenshot('after-restart');
  await j.desk.click(`${row} .detail-attachment-download`);
  const saved = join(j.downloads, j.attachment.name);
  await waitFor(async () => (await toastText(j)) === `Saved to ${saved}`, 15000, 'the download');
  assert.deepEqual(readFileSync(saved), j.attachment.bytes);
  assert.deepEqual(await j.p.problems(), []);
}

// Erasing with the master password ends the vault: the program is back at its creation screen and the vault
// file is gone from the data folder.
async function eraseVault(j) {
  await j.desk.click('#settings-btn');
  await j.desk.click('#erase-data-btn');
  await waitShown(j, '#erase-data-modal');
  await j.desk.fill('#erase-master-password', j.password);
  await j.desk.screenshot('erase');
  await j.desk.click('#erase-do');
  await waitScreen(j, 'setup-screen');
  await j.desk.screenshot('erased-back-at-setup');
  assert.equal(existsSync(join(j.appdata, 'com.quorix.app', 'vault.bin')), false);
  assert.equal(await coreSays(j, 'is_unlocked'), false);
  assert.deepEqual(await j.p.problems(), []);
}

const JOURNEY = [
  firstStartShowsOnboarding,
  onboardingLeadsToSetup,
  createVault,
  addLoginFromTemplateWithGeneratedPassword,
  attachFileThroughNativeDialog,
  addLoginByHand,
  addMarkdownNote,
  addAuthenticatorFromLink,
  addBackupCodes,
  addCard,
  searchTheList,
  sortFavouriteAndReorder,
  setLockOnMinimiseAndShortTimeout,
  lockWithCtrlL,
  lockFromTray,
  lockByMinimising,
  lockByIdling,
  exportToFiles,
  changeMasterPassword,
  quitFromTray,
  startAgainAndUnlock,
  everyItemIsThere,
  eraseVault,
];

describe('the journey', { skip: programBuilt ? false : 'the program is not built', timeout: 480000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'journey' });

  test('from the first start to a second start with everything in place', async (t) => {
    const files = suite.freshData('files');
    const attachmentBytes = randomBytes(100_000);
    writeFileSync(join(files, 'contract.pdf'), attachmentBytes);
    mkdirSync(join(files, 'downloads'));
    mkdirSync(join(files, 'exports'));
    const j = {
      desk: suite.desk,
      get p() { return suite.desk.program; },
      appdata: suite.freshData('journey'),
      downloads: join(files, 'downloads'),
      exports: join(files, 'exports'),
      password: FIRST_PASSWORD,
      attachment: { name: 'contract.pdf', path: join(files, 'contract.pdf'), bytes: attachmentBytes },
      note: { title: 'Recovery plan', content: '# Plan\n\n- call the **bank**\n- change the `pin`' },
      totp: {
        secret: TOTP_SECRET, name: 'ann@example.com', issuer: 'Example',
        link: `otpauth://totp/Example:ann@example.com?secret=${TOTP_SECRET}&issuer=Example`,
      },
      backupCodes: { name: 'GitHub', codes: ['4f7a-21c9', '88d0-3b1e', 'c2e5-9a74'] },
      card: {
        name: 'Personal Visa', cardholder_name: 'Ann Example', number: '4111111111111111', expiry_month: 12,
        expiry_year: 2030, cvv: '123',
      },
      logins: [],
    };
    let failed = null;
    for (const step of JOURNEY) {
      if (failed) {
        await t.test(step.name, { skip: `${failed} failed` }, () => {});
        continue;
      }
      await t.test(step.name, async () => {
        try {
          await step(j);
        } catch (e) {
          failed = step.name;
          if (suite.desk.program?.child.exitCode === null) await suite.desk.screenshot(`failed-${step.name}`).catch(() => {});
          throw e;
        }
      });
    }
  });
});
