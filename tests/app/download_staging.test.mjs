// Where the program stages a download (a decrypted attachment) before placing it, in the real program under Xvfb:
// a download whose network process ends in the middle, or that a lock or an erase cuts short, is reported as
// failed and leaves nothing staged; a second program on a session bus of its own starts and ends without
// touching the first one's download; and a staging folder reached through a link is neither used nor emptied.
// A download is held in the middle by tests/tools/staged-write-hold, loaded into the program's processes: the
// web engine's network process stops itself once it has written the staged file, and the test ends it there or
// lets it go on.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { createInterface } from 'node:readline';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, programSuite, root, startProgram, waitFor } from './harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const holdPath = join(root, 'build', process.env.QUORIX_BUILD || 'release', 'tests', 'tools', 'staged-write-hold',
  'libstaged-write-hold.so');
const held = { LD_PRELOAD: holdPath };

const toast = (p) => p.js(`return document.getElementById('toast-container').textContent`);

// The program's processes named `name` (the kernel keeps 15 characters of it), with their state ('T': stopped).
function childProcesses(p, name) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = readFileSync(`/proc/${entry}/stat`, 'utf8'); } catch { continue; }
    const close = stat.lastIndexOf(')');
    const [state, parent] = stat.slice(close + 2).split(' ');
    if (Number(parent) === p.child.pid && stat.slice(stat.indexOf('(') + 1, close) === name.slice(0, 15)) {
      found.push({ pid: Number(entry), state });
    }
  }
  return found;
}

// The program's network process once it has stopped itself with a download written into its staged file.
const heldNetworkProcess = (p) => waitFor(() => childProcesses(p, 'WebKitNetworkProcess').find((c) => c.state === 'T'),
  30000, 'the network process to hold the download');

describe('download staging in the program', { skip: programBuilt && existsSync(holdPath) ? false : 'the program or the download hold is not built', timeout: 180000 }, () => {
  const suite = programSuite({ before, after });
  const staging = () => join(suite.display.env.XDG_RUNTIME_DIR, 'com.quorix.app', 'downloads');
  // Every file staged by any program: [folder/name, its bytes].
  const staged = () => (existsSync(staging()) ? readdirSync(staging()) : []).flatMap((folder) => {
    const path = join(staging(), folder);
    if (!statSync(path).isDirectory()) return [[folder, readFileSync(path)]];
    return readdirSync(path).map((name) => [`${folder}/${name}`, readFileSync(join(path, name))]);
  });
  let downloads = null;
  before(() => { downloads = join(suite.scratch, 'downloads'); });

  // A new vault whose login carries a file of `bytes`, shown in the detail; the page records the host's
  // reports of failed downloads in window.__failed.
  async function showAttachment(p, bytes) {
    await p.expectOk('create_vault', { request: { password: PASSWORD } });
    const entry = await p.expectOk('add_entry', { request: { title: 'Mail' } });
    const file = join(suite.scratch, `statement-${entry}.pdf`);
    writeFileSync(file, bytes);
    await p.expectOk('add_attachment', { request: { entry_id: entry, path: file } });
    rmSync(file);
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await p.until(`return document.querySelector('.entry-item[data-id="${entry}"]') !== null`, 'the entry row');
    await p.js(`window.__failed = []; window.__QUORIX__.listen('download://failed', (e) => __failed.push(e.payload.error));
      document.querySelector('.entry-item[data-id="${entry}"]').click(); return true`);
    await p.until(`return document.querySelector('.detail-attachment-download') !== null`, 'the attachment row');
    return `statement-${entry}.pdf`;
  }

  const startDownload = (p) => p.js(`document.querySelector('.detail-attachment-download').click(); return true`);

  const lock = async (p) => {
    await p.js(`document.getElementById('lock-btn').click(); return true`);
    await p.until(`return !document.getElementById('lock-overlay').classList.contains('hidden')`, 'the lock screen');
  };
  // How the download is cut short, what the page is told, and whether the vault is then locked too.
  const CUT_SHORT = [
    ['its network process is killed', (p, net) => process.kill(net.pid, 'SIGKILL'),
      "The web engine's network process ended during the download", true],
    ['the vault is locked', lock, 'The vault was locked', false],
    ['the vault is erased', (p) => p.expectOk('erase_vault', { request: { password: PASSWORD } }), 'The vault was erased', false],
  ];
  for (const [way, cut, error, thenLocked] of CUT_SHORT) {
    test(`a download cut short when ${way} is reported as failed and leaves nothing staged`, async (t) => {
      const p = await suite.launch(t, suite.freshData(), { env: { ...held, XDG_DOWNLOAD_DIR: downloads } });
      const bytes = randomBytes(200_000);
      await showAttachment(p, bytes);
      await startDownload(p);
      const net = await heldNetworkProcess(p);
      t.after(() => { try { process.kill(net.pid, 'SIGKILL'); } catch { /* already gone */ } });
      const [[name, content]] = staged();
      assert.deepEqual(content, bytes, `the decrypted attachment is staged in ${name}`);

      await cut(p, net);
      await p.until('return __failed.length > 0', 'the report of the failed download');
      assert.deepEqual(await p.js('return __failed'), [error]);
      if (thenLocked) {
        assert.equal(await toast(p), `Download failed: ${error}`);
        await lock(p);
      }
      assert.deepEqual(staged(), [], 'nothing decrypted stays staged');
      assert.deepEqual(existsSync(downloads) ? readdirSync(downloads) : [], [], 'and nothing was saved');
    });
  }

  test('a second program on a session bus of its own starts and ends without touching the first one\'s download', async (t) => {
    const p = await suite.launch(t, suite.freshData(), { env: { ...held, XDG_DOWNLOAD_DIR: downloads } });
    const bytes = randomBytes(300_000);
    const name = await showAttachment(p, bytes);
    await startDownload(p);
    const net = await heldNetworkProcess(p);
    t.after(() => { try { process.kill(net.pid, 'SIGKILL'); } catch { /* already gone */ } });

    // A bus of its own, as a second login or dbus-run-session gives: the program does not hand over to the first.
    const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
    t.after(() => bus.kill());
    const address = await new Promise((resolve) => createInterface({ input: bus.stdout }).once('line', resolve));
    const second = startProgram({ ...suite.display, env: { ...suite.display.env, DBUS_SESSION_BUS_ADDRESS: address } },
      suite.freshData('second'));
    t.after(() => second.kill());
    await second.loaded();
    second.child.kill('SIGTERM');
    assert.deepEqual(await second.exit(), { code: 0, signal: null });

    process.kill(net.pid, 'SIGCONT');
    const saved = join(downloads, name);
    await p.until(`return document.getElementById('toast-container').textContent === ${JSON.stringify(`Saved to ${saved}`)}`,
      'the first program\'s download to be saved');
    assert.deepEqual(readFileSync(saved), bytes);
    assert.deepEqual(staged(), []);
  });

  test('a staging folder reached through a link is not used, and nothing in it is removed', async (t) => {
    // The program's folder in the runtime folder is a link to a folder of the user's.
    const programFolder = join(suite.display.env.XDG_RUNTIME_DIR, 'com.quorix.app');
    rmSync(programFolder, { recursive: true, force: true });
    const users = join(suite.scratch, 'users-folder');
    mkdirSync(join(users, 'downloads', 'a-folder'), { recursive: true });
    const kept = { 'downloads/photo.jpg': 'a photo', 'downloads/a-folder/report.pdf': 'a report', 'notes.txt': 'notes' };
    for (const [path, text] of Object.entries(kept)) writeFileSync(join(users, path), text);
    symlinkSync(users, programFolder);
    t.after(() => rmSync(programFolder));

    const p = await suite.launch(t, suite.freshData(), { env: { XDG_DOWNLOAD_DIR: downloads } });
    await showAttachment(p, randomBytes(1000));
    await startDownload(p);
    await p.until('return __failed.length > 0', 'the report of the failed download');
    assert.deepEqual(await p.js('return __failed'), [`Cannot open ${programFolder}: it is a link`]);
    assert.equal(await toast(p), `Download failed: Cannot open ${programFolder}: it is a link`);
    p.child.kill('SIGTERM');
    assert.deepEqual(await p.exit(), { code: 0, signal: null });
    for (const [path, text] of Object.entries(kept)) assert.equal(readFileSync(join(users, path), 'utf8'), text, path);
  });
});
