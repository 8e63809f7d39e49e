// What the page still holds while the vault is locked, and after it is erased, in the real program: every
// place a secret passes through is filled with a secret of its own, the vault is locked (Ctrl+L, then the idle
// timer), and the whole page (text, attribute values, field values, frames) is searched for those secrets while
// the lock overlay shows; the screen it covers must take no focus. After the unlock the detail is drawn again;
// after an erase through its dialog no name of the old vault is left, and a new vault starts where a first does.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const LOCK_TIMEOUT_SECS = 30;  // the shortest the vault keeps
const TOTP_SECRET = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';

// Each secret is a text found nowhere else in the page.
const SECRET = {
  loginPassword: 'LoginPw-q7Zk',
  loginNotes: 'LoginNotes-q7Zk',
  noteBody: 'NoteBody-q7Zk',
  cardNumber: '4111222233334444',
  cardCvv: '8642',
  cardNotes: 'CardNotes-q7Zk',
  backupCode1: 'BackupCode-1q7Zk',
  backupCode2: 'BackupCode-2q7Zk',
  importedPassword: 'ImportedPw-q7Zk',
  importPasted: 'ImportPasted-q7Zk',
  typedTotpSecret: 'GEZDGNBVGY3TQOJQ',
  typedBackupCode: 'TypedCode-q7Zk',
  noteEdit: 'NoteEdit-q7Zk',
};
// Names of the vault: they may stay in the lists while it is locked, but not after it is erased.
const NAME = {
  folder: 'Folder-w3Xv',
  login: 'Login-w3Xv',
  user: 'user-w3Xv',
  note: 'Note-w3Xv',
  totp: 'Totp-w3Xv',
  codes: 'Codes-w3Xv',
  card: 'Card-w3Xv',
  holder: 'Holder-w3Xv',
  attachment: 'Attachment-w3Xv.txt',
  imported: 'Imported-w3Xv',
};

// Where in the page any of `texts` is: text and comments, every attribute, every field's value, the title,
// frames whose document can be reached and open shadow roots. Answers one line per finding.
const FIND_IN_PAGE = `
  const found = [];
  const label = (node) => node.nodeName.toLowerCase() + (node.id ? '#' + node.id : '')
    + (node.className && typeof node.className === 'string' ? '.' + node.className.trim().split(/\\s+/).join('.') : '');
  const look = (where, text) => {
    if (typeof text !== 'string' || text === '') return;
    for (const wanted of texts) if (text.includes(wanted)) found.push(where + ' holds ' + wanted);
  };
  const walk = (root) => {
    const nodes = root.ownerDocument ?? root;
    const walker = nodes.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
    for (let node = walker.currentNode; node; node = walker.nextNode()) {
      if (node.nodeType !== Node.ELEMENT_NODE) { look('text in ' + label(node.parentNode ?? node), node.nodeValue); continue; }
      for (const attribute of node.attributes) look(label(node) + ' @' + attribute.name, attribute.value);
      if (typeof node.value === 'string') look(label(node) + ' value', node.value);
      if (node.shadowRoot) walk(node.shadowRoot);
      if (node.nodeName === 'IFRAME') {
        let inner = null;
        try { inner = node.contentDocument; } catch { inner = null; }
        if (inner?.documentElement) walk(inner.documentElement);
      }
    }
  };
  look('the title', document.title);
  walk(document.documentElement);
  return found;`;

// What of the page under the lock overlay can still be reached: elements outside the overlay that are not
// inert (the toasts excepted, which hold no vault data), and the focus when it is not in the overlay.
const REACHABLE_UNDER_OVERLAY = `
  const overlay = document.getElementById('lock-overlay');
  const open = [];
  for (const e of document.querySelectorAll('body *')) {
    if (overlay.contains(e) || e.contains(overlay) || e.closest('#toast-container') || e.nodeName === 'SCRIPT') continue;
    if (e.closest('[inert]') === null) open.push(e.id || e.getAttribute('class') || e.nodeName);
  }
  const focus = document.activeElement;
  if (focus && focus !== document.body && !overlay.contains(focus)) open.push('the focus on ' + (focus.id || focus.nodeName));
  return open.slice(0, 10);`;

describe('what a lock and an erase leave in the page', { skip: programBuilt ? false : 'the program is not built', timeout: 300000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'lock-forgets' });
  const { desk } = suite;
  let p = null;

  const coreSays = (cmd, args) => p.expectOk(cmd, args);
  const findInPage = (texts) => p.js(`const texts = ${JSON.stringify(texts)}; ${FIND_IN_PAGE}`);
  const detailText = () => p.js(`return document.getElementById('detail-panel').textContent`);
  const press = (selector) => p.js(`document.querySelector(${JSON.stringify(selector)}).click(); return true`);
  const setField = (selector, value) => p.js(`const field = document.querySelector(${JSON.stringify(selector)});
    field.value = ${JSON.stringify(value)}; field.dispatchEvent(new Event('input', { bubbles: true })); return true`);
  const waitShown = (selector, timeoutMs = 15000) => waitFor(() => p.shown(selector), timeoutMs, `${selector} to show`);
  const waitGone = (selector, timeoutMs = 15000) => waitFor(async () => !(await p.shown(selector)), timeoutMs, `${selector} to go`);

  // Opens a dialog by pressing `open` in turn, fills `field` with `text` as a paste would, and leaves
  // through the button `leave`.
  async function pasteInDialog(open, dialog, field, text, leave) {
    for (const selector of open) await press(selector);
    await waitShown(dialog);
    await setField(field, text);
    await press(leave);
    await waitGone(dialog);
  }

  async function showItem(view, title) {
    await press(`#sidebar .sidebar-item[data-view="${view}"]`);
    await p.until(`return [...document.querySelectorAll('#entry-list .entry-item')].some((row) => row.textContent.includes(${JSON.stringify(title)}))`,
      `the row ${title}`);
    await p.js(`[...document.querySelectorAll('#entry-list .entry-item')].find((row) => row.textContent.includes(${JSON.stringify(title)})).click();
      return true`);
  }

  async function expectLockedAndForgotten(shot) {
    await waitShown('#lock-overlay');
    await waitFor(async () => (await coreSays('is_unlocked')) === false, 5000, 'the core to lock');
    await desk.screenshot(shot);
    assert.deepEqual(await findInPage(Object.values(SECRET)), [], 'no secret is in the locked page');
    assert.deepEqual(await p.js(REACHABLE_UNDER_OVERLAY), [], 'nothing under the overlay can be reached');
  }

  async function unlock() {
    await desk.fill('#relock-password', PASSWORD);
    await desk.key('Return');
    await waitGone('#lock-overlay');
    assert.equal(await p.js(`return document.querySelector('#app [inert]') === null`), true, 'the vault screen is live again');
  }

  async function lockWithCtrlL(shot) {
    await desk.key('ctrl+l');
    await expectLockedAndForgotten(shot);
  }

  test('a lock leaves no secret in the page and the covered screen inert; an erase leaves no name of the vault', async () => {
    p = await desk.launch(suite.freshData());
    await coreSays('create_vault', { request: { password: PASSWORD } });
    await coreSays('update_settings', { request: { lock_timeout_secs: LOCK_TIMEOUT_SECS } });
    const folder = await coreSays('add_folder', { request: { name: NAME.folder } });
    const login = await coreSays('add_entry', { request: {
      title: NAME.login, username: NAME.user, password: SECRET.loginPassword, notes: SECRET.loginNotes, folder_id: folder.id ?? folder,
    } });
    await coreSays('add_text_file', { request: { title: NAME.note, content: SECRET.noteBody } });
    await coreSays('add_totp_entry', { request: { name: NAME.totp, secret: TOTP_SECRET } });
    await coreSays('add_backup_code_entry', { request: { name: NAME.codes, codes: [SECRET.backupCode1, SECRET.backupCode2] } });
    await coreSays('add_card', { request: {
      name: NAME.card, cardholder_name: NAME.holder, number: SECRET.cardNumber, cvv: SECRET.cardCvv, notes: SECRET.cardNotes,
      expiry_month: 12, expiry_year: 2031,
    } });
    const attached = join(suite.scratch, NAME.attachment);
    writeFileSync(attached, 'an attachment\n');
    await coreSays('add_attachment', { request: { entry_id: login.id ?? login, path: attached } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitShown('#vault-screen');

    // The import box: one import run with a password in it, and one paste that is not imported.
    const importing = ['#settings-btn', '#import-btn'];
    const exported = JSON.stringify({ entries: [{ title: NAME.imported, password: SECRET.importedPassword }] });
    await pasteInDialog(importing, '#import-modal', '#import-json', exported, '#import-do');
    assert.equal(await p.js(`return document.getElementById('import-json').value`), '', 'an import run empties the box');
    await pasteInDialog(importing, '#import-modal', '#import-json', SECRET.importPasted, '#import-cancel');

    // Editors opened, filled and closed again.
    await showItem('entries', NAME.login);
    await waitFor(async () => (await detailText()).includes(SECRET.loginNotes), 10000, 'the login notes in the detail');
    await press('#edit-entry-btn');
    await waitShown('#entry-modal');
    await press('#modal-cancel');
    await waitGone('#entry-modal');
    await showItem('textFiles', NAME.note);
    await waitFor(async () => (await detailText()).includes(SECRET.noteBody), 10000, 'the note in the detail');
    await press('#view-textfile-btn');
    await waitShown('#textfile-view-modal');
    await press('#textfile-view-close');
    await pasteInDialog(['#edit-textfile-btn'], '#textfile-modal', '#textfile-content', `${SECRET.noteBody}\n${SECRET.noteEdit}`,
      '#textfile-cancel');
    await showItem('cards', NAME.card);
    await waitShown('#edit-card-btn');
    await press('#edit-card-btn');
    await p.until(`return document.getElementById('card-number').value === ${JSON.stringify(SECRET.cardNumber)}`, 'the card in its editor');
    await press('#card-cancel');
    await waitGone('#card-modal');
    await showItem('totp', NAME.totp);
    await pasteInDialog(['#add-totp-btn'], '#totp-modal', '#totp-secret', SECRET.typedTotpSecret, '#totp-cancel');
    await showItem('backupCodes', NAME.codes);
    await pasteInDialog(['#add-backupcode-btn'], '#backupcode-modal', '#backupcode-codes', SECRET.typedBackupCode, '#backupcode-cancel');

    // Each kind's detail in turn under the overlay, and drawn again after the unlock.
    const details = [
      ['entries', NAME.login, SECRET.loginNotes],
      ['textFiles', NAME.note, SECRET.noteBody],
      ['backupCodes', NAME.codes, SECRET.backupCode1],
    ];
    for (const [view, title, shown] of details) {
      await showItem(view, title);
      await waitFor(async () => (await detailText()).includes(shown), 10000, `${title} in the detail`);
      await lockWithCtrlL(`locked-on-${view}`);
      await unlock();
      await waitFor(async () => (await detailText()).includes(shown), 10000, `${title} drawn again`);
    }
    // The authenticator's code of the moment, and the card shown whole.
    await showItem('totp', NAME.totp);
    const code = await p.until(`const text = document.querySelector('#detail-panel .totp-code-value')?.textContent ?? '';
      return /\\d{3}/.test(text) && text`, 'the code');
    await lockWithCtrlL('locked-on-totp');
    assert.deepEqual(await findInPage([code, code.replace(/\s/g, '')]), [], 'the code is gone');
    await unlock();
    await showItem('cards', NAME.card);
    await waitShown('#view-card-btn');
    await press('#view-card-btn');
    await waitFor(async () => (await detailText()).includes(SECRET.cardNumber) || (await detailText()).includes('4111 2222'), 10000, 'the card shown');
    await lockWithCtrlL('locked-on-card');
    await unlock();
    await waitShown('#view-card-btn');

    // The credits clip, playing when the vault locks.
    await press('#settings-btn');
    await press('#credits-miraq-btn');
    await p.until(`const v = document.getElementById('miraq-video'); return v.currentTime > 0 && !v.paused`, 'the clip to play', 20000);
    await lockWithCtrlL('locked-over-credits');
    assert.deepEqual(await p.js(`const v = document.getElementById('miraq-video');
      return [v.paused, v.getAttribute('src'), document.getElementById('miraq-video-modal').classList.contains('hidden')]`),
      [true, null, true], 'the clip is stopped and closed');
    await unlock();

    // The idle timer, with a note being written in an open editor: the typing is there after the unlock.
    await showItem('textFiles', NAME.note);
    await waitFor(async () => (await detailText()).includes(SECRET.noteBody), 10000, 'the note in the detail');
    await press('#add-textfile-btn');
    await waitShown('#textfile-modal');
    await desk.fill('#textfile-title', 'Being written');
    const idleFrom = Date.now();
    await waitShown('#lock-overlay', (LOCK_TIMEOUT_SECS + 15) * 1000);
    assert.ok(Date.now() - idleFrom > (LOCK_TIMEOUT_SECS - 5) * 1000, 'locked by idling');
    await expectLockedAndForgotten('locked-by-idling');
    await unlock();
    await waitShown('#textfile-modal');
    assert.equal(await p.js(`return document.getElementById('textfile-title').value`), 'Being written', 'the typing is kept');
    await waitFor(async () => (await detailText()).includes(SECRET.noteBody), 10000, 'the note drawn again');
    await press('#textfile-cancel');
    await waitGone('#textfile-modal');

    // The attachment viewer, then the erase through its dialog.
    await showItem('entries', NAME.login);
    await waitShown(`.detail-attachment-item .detail-attachment-view`);
    await press(`.detail-attachment-item .detail-attachment-view`);
    await waitShown('#attachment-viewer-modal');
    await press('#attachment-viewer-close');
    await waitGone('#attachment-viewer-modal');
    await press('#settings-btn');
    await press('#erase-data-btn');
    await waitShown('#erase-data-modal');
    await desk.fill('#erase-master-password', PASSWORD);
    await desk.click('#erase-do');
    await waitShown('#setup-screen');
    await desk.screenshot('erased');
    const everything = [...Object.values(SECRET), ...Object.values(NAME)];
    assert.deepEqual(await findInPage(everything), [], 'nothing of the old vault is in the page');

    // A new vault opens where a first vault opens.
    await desk.fill('#setup-password', 'Another-Vault-17');
    await desk.fill('#setup-confirm', 'Another-Vault-17');
    await desk.key('Return');
    await waitShown('#vault-screen');
    assert.equal(await p.js(`return document.querySelector('#sidebar .sidebar-item.active')?.dataset.view`), 'entries');
    await desk.screenshot('new-vault');
    assert.deepEqual(await findInPage(everything), [], 'nothing of the old vault is in the new one');
    assert.deepEqual(await p.problems(), []);
  });

  // The card editor holds the number and the security code as the detail does: behind the password to reveal.
  test('with a password to reveal, the card editor masks the number and the security code until the gate opens', async () => {
    p = await desk.launch(suite.freshData());
    const revealPassword = 'Reveal-Pass-9';
    await coreSays('create_vault', { request: { password: PASSWORD } });
    await coreSays('set_view_password', { request: { current_password: null, new_password: revealPassword, confirm_password: revealPassword } });
    const id = await coreSays('add_card', { request: { name: NAME.card, number: SECRET.cardNumber, cvv: SECRET.cardCvv } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitShown('#vault-screen');
    await showItem('cards', NAME.card);
    await desk.click('#edit-card-btn');
    await p.until(`return document.getElementById('card-name').value === ${JSON.stringify(NAME.card)}`, 'the card in its editor');
    const types = () => p.js(`return ['card-number', 'card-cvv'].map((id) => document.getElementById(id).type)`);
    assert.deepEqual(await types(), ['password', 'password']);
    await desk.screenshot('card-editor-masked');

    // Turned away at the gate: still masked.
    await desk.click('#card-number-toggle');
    await waitShown('#reveal-prompt-modal');
    await desk.click('#reveal-prompt-cancel-btn');
    await waitGone('#reveal-prompt-modal');
    assert.deepEqual(await types(), ['password', 'password']);

    // Through the gate: the field asked for shows.
    await desk.click('#card-number-toggle');
    await waitShown('#reveal-prompt-modal');
    await desk.fill('#reveal-prompt-password', revealPassword);
    await desk.key('Return');
    await waitGone('#reveal-prompt-modal');
    await p.until(`return document.getElementById('card-number').type === 'text'`, 'the number to show');
    await desk.screenshot('card-editor-number-shown');

    // Saving with the code still masked keeps it as it was.
    await desk.fill('#card-name', `${NAME.card} 2`);
    await desk.click('#card-save-btn');
    await waitGone('#card-modal');
    const saved = await coreSays('get_card', { id: id.id ?? id });
    assert.deepEqual([saved.name, saved.number, saved.cvv], [`${NAME.card} 2`, SECRET.cardNumber, SECRET.cardCvv]);

    // Without a password to reveal the editor shows them as before.
    await coreSays('remove_view_password');
    await p.js('location.reload(); return true');
    await p.loaded(3);
    await waitShown('#vault-screen');
    await showItem('cards', NAME.card);
    await desk.click('#edit-card-btn');
    await p.until(`return document.getElementById('card-number').value === ${JSON.stringify(SECRET.cardNumber)}`, 'the card in its editor');
    assert.deepEqual(await types(), ['text', 'text']);
    assert.deepEqual(await p.problems(), []);
  });
});
