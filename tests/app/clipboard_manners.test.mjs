// How the program's copies behave on a desktop where other programs copy too, with real key presses (xdotool)
// and the clipboard read with xclip. Selected text copied with the keys goes the way the Copy buttons' copies go:
// offered with the clipboard managers' secret hint, never marked for keeping, cleared by a lock. The clip-time
// clear and the lock clear only the program's own copy: another program's later copy stays. A copy whose value
// arrives once the vault is locking leaves nothing behind.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const SECRET = 'Login-Secret-5150';
const NOTE_BODY = 'Locker code 4711 at the gym';
const THEIRS = 'Copied-in-another-program';
const SHORTEST_CLIP_SECS = 5;
// The attribute that names a row's item, by list.
const ROW_ID = { entries: 'data-id', textFiles: 'data-textfile-id', totp: 'data-totp-id' };

describe('the clipboard on a shared desktop', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'clipboard-manners' });
  const { desk } = suite;

  // The clipboard's text ('' when it holds none), or the list of its targets.
  const clipboard = (target = []) => suite.display.exec('xclip', ['-o', '-selection', 'clipboard', ...target]).catch(() => '');
  const targets = async () => (await clipboard(['-t', 'TARGETS'])).split('\n').filter(Boolean);
  // xclip keeps the clipboard until another program takes it.
  async function copyInAnotherProgram(text) {
    const xclip = spawn('xclip', ['-i', '-selection', 'clipboard'], { env: { ...process.env, ...suite.display.env }, stdio: ['pipe', 'ignore', 'ignore'] });
    xclip.stdin.end(text);
    await waitFor(async () => (await clipboard()) === text, 10000, "another program's copy");
  }

  // A vault holding a login and a note (and what `more` adds), open in a freshly loaded page.
  async function openVault({ settings = null, more = async () => {} } = {}) {
    const p = await desk.launch(suite.freshData());
    await p.expectOk('create_vault', { request: { password: PASSWORD } });
    if (settings) await p.expectOk('update_settings', { request: settings });
    await p.expectOk('add_entry', { request: { title: 'Mail', username: 'ann', password: SECRET } });
    await p.expectOk('add_text_file', { request: { title: 'Gym', content: NOTE_BODY } });
    await more(p);
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await p.until(`return document.querySelector('#entry-list .entry-item[data-id]') !== null`, 'the login row');
    return p;
  }

  async function showFirstItem(p, view) {
    await desk.click(`#sidebar .sidebar-item[data-view="${view}"]`);
    const row = `#entry-list .entry-item[${ROW_ID[view]}]`;
    await p.until(`return document.querySelector(${JSON.stringify(row)}) !== null`, `a row in ${view}`);
    await desk.click(row);
  }

  async function copyPasswordWithItsButton(p) {
    await desk.click('#detail-panel .copy-btn[data-kind="password"]');
    await waitFor(async () => (await clipboard()) === SECRET, 10000, 'the password on the clipboard');
  }

  // Waits until the page shows the lock and the core has locked: the page clears the clipboard before it asks
  // the core to lock.
  async function lockedByTheKeys(p) {
    await desk.key('ctrl+l');
    await p.until(`return !document.getElementById('lock-overlay').classList.contains('hidden')`, 'the lock overlay');
    await waitFor(async () => (await p.expectOk('is_unlocked')) === false, 10000, 'the core to lock');
  }

  async function assertOfferedAsSecret() {
    const offered = await targets();
    assert.ok(offered.includes('x-kde-passwordManagerHint'), offered.join(' '));
    assert.equal(offered.includes('SAVE_TARGETS'), false, `not marked for keeping: ${offered.join(' ')}`);
    assert.equal(await clipboard(['-t', 'x-kde-passwordManagerHint']), 'secret');
  }

  test("a note's text copied with Ctrl+C is offered as a secret and cleared by a lock", async () => {
    const p = await openVault();
    await showFirstItem(p, 'textFiles');
    await p.until(`return document.getElementById('note-content-area')?.textContent.includes(${JSON.stringify(NOTE_BODY)})`, 'the note');
    // The note's text selected as a triple click would; the copy is the real key press.
    await p.js(`const range = document.createRange();
      range.selectNodeContents(document.getElementById('note-content-area'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      return true`);
    await desk.key('ctrl+c');
    await waitFor(async () => (await clipboard()) === NOTE_BODY, 10000, "the note's text on the clipboard");
    await assertOfferedAsSecret();

    await lockedByTheKeys(p);
    assert.equal(await clipboard(), '', 'the lock cleared the copy');
    assert.deepEqual(await p.problems(), []);
  });

  test('text cut from a field in the entry editor goes the same way, and leaves the field', async () => {
    const p = await openVault();
    await desk.click('#add-entry-btn');
    await p.until(`return !document.getElementById('entry-modal').classList.contains('hidden')`, 'the entry editor');
    await desk.fill('#entry-title', 'Typed-Title-88');
    await desk.key('ctrl+a', 'ctrl+x');
    await waitFor(async () => (await clipboard()) === 'Typed-Title-88', 10000, 'the cut text on the clipboard');
    await assertOfferedAsSecret();
    assert.equal(await p.js(`return document.getElementById('entry-title').value`), '');
    assert.deepEqual(await p.problems(), []);
  });

  test("another program's copy made after the program's survives the clip time and a lock", async () => {
    const p = await openVault({ settings: { clipboard_clear_secs: SHORTEST_CLIP_SECS } });
    await showFirstItem(p, 'entries');

    // The clip time runs out while the other program's text is on the clipboard. A timer the page starts once the
    // copy is there ends after the page's clear timer; a call to the program after that is answered once the
    // program has handled the page's clear.
    await copyPasswordWithItsButton(p);
    await p.js(`window.clipTimePassed = new Promise((done) => setTimeout(done, ${SHORTEST_CLIP_SECS * 1000 + 200})); return true`);
    await copyInAnotherProgram(THEIRS);
    await p.js(`await window.clipTimePassed; await window.__QUORIX__.invoke('is_unlocked'); return true`, (SHORTEST_CLIP_SECS + 20) * 1000);
    assert.equal(await clipboard(), THEIRS, 'the clip time left the other program\'s copy');

    await copyPasswordWithItsButton(p);
    await copyInAnotherProgram(THEIRS);
    await lockedByTheKeys(p);
    assert.equal(await clipboard(), THEIRS, 'the lock left the other program\'s copy');
    assert.deepEqual(await p.problems(), []);
  });

  // A copy asked for and a lock in one step (one page script clicks the copy button, then Lock), with no clear
  // of an earlier copy pending.
  const COPIED_AS_IT_LOCKS = [
    // The code is asked of the core first and arrives after the lock: nothing is written, the clipboard keeps
    // the other program's copy. The copy is over once its button takes clicks again.
    { button: 'Copy code', view: 'totp', selector: '#totp-copy-btn', ready: '#totp-copy-btn', left: THEIRS,
      over: (p) => p.until('return window.copyButton.disabled === false', 'the copy to end') },
    // The password, loaded already (its strength shows), is on its way to the clipboard when the lock clears:
    // it is taken off again as soon as it is there, not at the end of the clip time.
    { button: 'Copy password', view: 'entries', selector: '#detail-panel .copy-btn[data-kind="password"]',
      ready: '#detail-panel .pwd-strength', left: '',
      over: () => waitFor(async () => (await clipboard()) === '', 10000, 'the password taken off') },
  ];
  for (const { button, view, selector, ready, left, over } of COPIED_AS_IT_LOCKS) {
    test(`${button} and a lock in one step leave no secret on the clipboard`, async () => {
      const p = await openVault({
        more: (q) => q.expectOk('add_totp_entry', { request: { name: 'Forge', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } }),
      });
      await showFirstItem(p, view);
      await p.until(`return document.querySelector(${JSON.stringify(ready)}) !== null`, `${button} ready in the detail`);
      await copyInAnotherProgram(THEIRS);

      await p.js(`window.copyButton = document.querySelector(${JSON.stringify(selector)});
        window.copyButton.click();
        document.getElementById('lock-btn').click();
        return true`);
      await p.until(`return !document.getElementById('lock-overlay').classList.contains('hidden')`, 'the lock overlay');
      await waitFor(async () => (await p.expectOk('is_unlocked')) === false, 10000, 'the core to lock');
      await over(p);
      assert.equal(await clipboard(), left);
      assert.deepEqual(await p.problems(), []);
    });
  }

  test("Ctrl+A, then Ctrl+C or Ctrl+Insert, in Settings' lock-time field copies its number; a part selected, that part", async () => {
    const p = await openVault();
    await desk.click('#settings-btn');
    await p.until(`return !document.getElementById('settings-modal').classList.contains('hidden')`, 'the settings');
    const value = await p.js(`return document.getElementById('setting-lock-timeout').value`);
    assert.match(value, /^\d{2,}$/);
    const CASES = [
      [['ctrl+a', 'ctrl+c'], value],
      [['ctrl+a', 'ctrl+Insert'], value],
      [['End', 'shift+Left', 'ctrl+c'], value.slice(-1)],
    ];
    for (const [keys, copied] of CASES) {
      await copyInAnotherProgram(THEIRS);
      await desk.click('#setting-lock-timeout');
      await desk.key(...keys);
      await waitFor(async () => (await clipboard()) === copied, 10000, `${keys.join(', ')} to copy ${copied}`);
      await assertOfferedAsSecret();
    }
    assert.deepEqual(await p.problems(), []);
  });
});
