// A login's attachments in the real program under Xvfb: a file picked in the native open dialog (typed into
// the GTK file chooser with xdotool) is added without the focus change locking the vault, a download lands
// byte-exact in the download folder, never over a file already there, and viewing a file downloads nothing.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chooseFileInDialog, programBuilt, programSuite, waitFor } from './harness.mjs';
import { CONTENT_POLICY } from '../ui/harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const folder = mkdtempSync(join(tmpdir(), 'quorix-app-files-'));
const downloads = join(folder, 'downloads');  // made by the program on the first download
process.env.XDG_DOWNLOAD_DIR = downloads;  // the program inherits this process's environment
after(() => rmSync(folder, { recursive: true, force: true }));

const problems = (p) => p.js('return window.__QUORIX_TEST_PROBLEMS__');
const coreSays = (p, cmd, args) => p.expectOk(cmd, args);
const toast = (p) => p.js(`return document.getElementById('toast-container').textContent`);
const overlayShown = (p) => p.js(`return !document.getElementById('lock-overlay').classList.contains('hidden')`);
const rowNames = (p) => p.js(`return [...document.querySelectorAll('.detail-attachment-item:not([data-uploading]) .detail-attachment-name')]
  .map((n) => n.textContent)`);

describe('attachments in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = programSuite({ before, after });

  // A new vault whose login carries raw.bin (and the files `more`), with the vault locking on every focus loss;
  // the login's detail shows, and the page records the window's focus changes from here on.
  async function vaultWithLogin(p, more = []) {
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    await coreSays(p, 'update_settings', { request: { lock_on_blur: true, lock_on_minimize: true } });
    const entry = await coreSays(p, 'add_entry', { request: { title: 'Mail' } });
    writeFileSync(join(folder, 'raw.bin'), randomBytes(64));
    for (const path of [join(folder, 'raw.bin'), ...more]) await coreSays(p, 'add_attachment', { request: { entry_id: entry, path } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitFor(() => p.js(`return document.querySelector('.entry-item[data-id="${entry}"]') !== null`), 15000, 'the entry row');
    await p.js(`window.__focus = []; window.__QUORIX__.listen('window://focus-changed', (e) => __focus.push(e.payload));
      document.querySelector('.entry-item[data-id="${entry}"]').click(); return true`);
    await waitFor(() => p.js(`const list = document.getElementById('detail-attachments-list');
      return list !== null && !list.classList.contains('detail-attachments-list--loading')`), 15000, 'the attachment list');
  }

  test('a file picked in the native dialog is added without locking; downloads land byte-exact beside each other', async (t) => {
    const p = await suite.launch(t);
    await vaultWithLogin(p);

    const bytes = randomBytes(150_000);
    const file = join(folder, 'statement 2024.pdf');
    writeFileSync(file, bytes);
    await p.js(`document.getElementById('detail-add-attachment-btn').click(); return true`);
    await chooseFileInDialog(suite.display, 'Choose file to attach', file);
    await waitFor(async () => (await rowNames(p)).join() === 'raw.bin,statement 2024.pdf', 20000, 'the new row');
    await waitFor(async () => (await toast(p)) === 'Attachment added', 5000, 'the toast');
    assert.ok((await p.js('return __focus')).includes(false), 'the window lost the focus to the dialog');
    assert.equal(await overlayShown(p), false, 'the vault stayed unlocked');
    assert.equal(await coreSays(p, 'is_unlocked'), true);

    // A file of no known type that is no text is not shown, and viewing it must not turn it into a download
    // (the folder is checked once the downloads below are in).
    await p.js(`document.querySelector('.detail-attachment-item[data-filename="raw.bin"] .detail-attachment-view').click(); return true`);
    await waitFor(() => p.js(`return document.querySelector('#attachment-viewer-content .attachment-viewer-none') !== null`), 10000, 'the viewer');
    await p.js(`document.getElementById('attachment-viewer-close').click(); return true`);

    // Downloaded twice: the second copy takes a free name beside the first. The host's report names the page's
    // own URL, which the page revokes only then.
    await p.js(`window.__revoked = []; const revoke = URL.revokeObjectURL.bind(URL);
      URL.revokeObjectURL = (url) => { __revoked.push(url); revoke(url); }; return true`);
    const expected = ['statement 2024.pdf', 'statement 2024 (1).pdf'];
    for (const name of expected) {
      await p.js(`document.querySelector('.detail-attachment-item[data-filename="statement 2024.pdf"] .detail-attachment-download').click();
        return true`);
      await waitFor(async () => (await toast(p)) === `Saved to ${join(downloads, name)}`, 15000, `the download of ${name}`);
    }
    const revoked = await p.js('return __revoked');
    assert.equal(revoked.length, 2);
    assert.ok(revoked.every((url) => url.startsWith('blob:quorix://app/')), revoked.join());
    assert.deepEqual(readdirSync(downloads).sort(), [...expected].sort());
    for (const name of expected) {
      assert.deepEqual(readFileSync(join(downloads, name)), bytes, name);
      // A decrypted attachment is readable by its owner alone, whatever the umask.
      assert.equal(statSync(join(downloads, name)).mode & 0o777, 0o600, name);
    }
    assert.deepEqual(await problems(p), []);
  });

  test('names that cannot name a file here are cleaned: a line break becomes a space, a leading dot goes', async (t) => {
    const cases = [['line\nbreak.txt', 'line break.txt'], ['.secrets 2024.txt', 'secrets 2024.txt']];
    const contents = cases.map(() => randomBytes(300));
    cases.forEach(([name], i) => writeFileSync(join(folder, name), contents[i]));
    const p = await suite.launch(t);
    await vaultWithLogin(p, cases.map(([name]) => join(folder, name)));
    for (const [i, [name, cleaned]] of cases.entries()) {
      rmSync(join(folder, name));
      const row = `.detail-attachment-item[data-filename="${name.replace('\n', '\\a ')}"] .detail-attachment-download`;
      await waitFor(() => p.js(`return document.querySelector(${JSON.stringify(row)}) !== null`), 15000, `the row of ${cleaned}`);
      await p.js(`document.querySelector(${JSON.stringify(row)}).click(); return true`);
      const saved = join(downloads, cleaned);
      await waitFor(async () => (await toast(p)) === `Saved to ${saved}`, 15000, `the download of ${cleaned}`);
      assert.deepEqual(readFileSync(saved), contents[i]);
      assert.equal(statSync(saved).mode & 0o777, 0o600);
    }
  });

  test('a download that cannot be saved says why and never that it was saved', async (t) => {
    const notAFolder = join(folder, 'not-a-folder');
    writeFileSync(notAFolder, 'a file where the download folder should be');
    process.env.XDG_DOWNLOAD_DIR = notAFolder;
    t.after(() => { process.env.XDG_DOWNLOAD_DIR = downloads; });
    const p = await suite.launch(t);
    await vaultWithLogin(p);
    await p.js(`document.querySelector('.detail-attachment-download').click(); return true`);
    await waitFor(async () => (await toast(p)).startsWith('Download failed: '), 15000, 'the failure');
    assert.equal(await toast(p), `Download failed: Cannot create ${notAFolder}: Not a directory`);
    assert.equal(readFileSync(notAFolder, 'utf8'), 'a file where the download folder should be');
  });

  test('serves the page under the same policy as the browser tests: frames load nothing, workers only its own', async (t) => {
    const p = await suite.launch(t);
    const served = await p.js(`return (await fetch('index.html')).headers.get('content-security-policy')`);
    assert.equal(served, CONTENT_POLICY);
    const directives = (names) => served.split(';').map((d) => d.trim()).filter((d) => names.includes(d.split(' ')[0]));
    assert.deepEqual(directives(['frame-src', 'child-src', 'worker-src', 'script-src']),
      ["script-src 'self'", "worker-src 'self'", "frame-src 'none'", "child-src 'none'"]);
  });
});
