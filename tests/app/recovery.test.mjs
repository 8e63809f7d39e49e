// The program when its page cannot answer: a web process that dies (killed here, as a crash would end it)
// leaves the vault locked and the page loaded again at its unlock screen; a window whose page is stuck still
// closes, and a copied secret waiting to be cleared is cleared as a normal close clears it.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, programSuite, sleep, waitFor, webProcesses } from './harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const SCREENS = ['onboarding-screen', 'setup-screen', 'unlock-screen', 'vault-screen'];

const shownScreen = (p) => p.js(`return ${JSON.stringify(SCREENS)}
  .filter((id) => !document.getElementById(id).classList.contains('hidden')).join()`);

describe('recovery in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = programSuite({ before, after });
  const clipboard = () => suite.display.exec('xclip', ['-o', '-selection', 'clipboard']).catch(() => '');

  async function unlockedVault(p) {
    assert.equal((await p.command('create_vault', { request: { password: PASSWORD } }, 90000)).ok, true);
    await p.command('add_entry', { request: { title: 'Mail' } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitFor(async () => (await shownScreen(p)) === 'vault-screen', 15000, 'the vault screen');
  }

  test('a web process that dies leaves the vault locked and the page at its unlock screen', async (t) => {
    const p = await suite.launch(t);
    await unlockedVault(p);
    await p.js(`await window.__QUORIX__.clipboard.writeText('copied secret'); return true`);
    await waitFor(async () => (await clipboard()) === 'copied secret', 5000, 'the copy');

    const killed = await webProcesses(p.child.pid);
    assert.ok(killed.length > 0, 'the program has a web process');
    for (const pid of killed) process.kill(pid, 'SIGKILL');

    await p.loaded(3, 30000);
    await waitFor(async () => (await shownScreen(p)) === 'unlock-screen', 15000, 'the unlock screen');
    assert.deepEqual(await p.command('is_unlocked'), { ok: true, value: false });
    assert.equal(await p.shown('#master-password'), true);
    assert.equal(await clipboard(), '', 'the copied secret was cleared with the lock');
    assert.notDeepEqual(await webProcesses(p.child.pid), killed, 'a new web process draws the page');
    assert.match(p.log, /\]\[quorix::host\]\[WARN\] the page's web process ended unexpectedly: locking and reloading\n/);

    // The page works again: the vault opens with its password, and nothing went wrong in the new page.
    assert.equal((await p.invoke('unlock', { request: { password: PASSWORD } })).ok, true);
    assert.deepEqual(await p.problems(), []);
    assert.equal(p.child.exitCode, null);
  });

  test('closing the window ends the program when the page is stuck, clearing a copied secret', async (t) => {
    const p = await suite.launch(t);
    await p.js(`window.__closes = 0; window.__QUORIX__.listen('window://close-requested', () => __closes++);
      await window.__QUORIX__.clipboard.writeText('copied secret'); return true`);
    await waitFor(async () => (await clipboard()) === 'copied secret', 5000, 'the copy');
    // A script that never yields: the page hears nothing more, close requests included.
    await p.js(`setTimeout(() => { for (;;) {} }, 300); return true`);
    await sleep(1000);
    // The clipboard as the X server hands it out, read over and over until the program has ended: its text, or
    // 'empty' while the program still holds it with no text, or 'none' once nobody holds it.
    const xclip = (...args) => suite.display.exec('xclip', ['-o', '-selection', 'clipboard', ...args]);
    const seen = new Set();
    let watching = true;
    const watcher = (async () => {
      while (watching) {
        seen.add(await xclip().then((text) => (text === '' ? 'empty' : `text:${text}`),
          () => xclip('-t', 'TARGETS').then(() => 'empty', () => 'none')));
      }
    })();
    const closed = Date.now();
    await p.op('close-window');
    const ended = await p.exit(20000);
    const took = Date.now() - closed;
    watching = false;
    await watcher;
    assert.deepEqual(ended, { code: 0, signal: null });
    assert.ok(took < 8000, `the program ended ${took} ms after the window was closed`);
    assert.match(p.log, /\]\[quorix::host\]\[WARN\] the page did not answer the close request: closing without it\n/);
    assert.ok(seen.has('empty'), `the clipboard was cleared before the program ended (seen: ${[...seen].join(', ')})`);
  });
});
