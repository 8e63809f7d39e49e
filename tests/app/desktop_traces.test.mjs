// What the program leaves on the desktop after it: a password it copied is offered as a secret and not handed to
// the desktop's clipboard manager whichever way the program ends, nothing stays in its download staging folder,
// Ctrl+C with nothing selected leaves another program's copy on the clipboard, and a file written through its
// save dialog is not added to the desktop's recent files. The clipboard manager is a stand-in
// (tests/tools/clipboard-keeper) that takes what a program hands over on exit, as a desktop's manager does; the
// clipboard is read with xclip.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { programBuilt, root, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const SECRET = 'Copied-Secret-4711';
const keeperPath = join(root, 'build', process.env.QUORIX_BUILD || 'release', 'tests', 'tools', 'clipboard-keeper',
  'clipboard-keeper');

// The clipboard manager stand-in on the suite's display: `next()` answers the text the next ending program
// handed over ('' for an emptied clipboard, null when it offered no text).
async function startKeeper(display) {
  const child = spawn(keeperPath, [], { env: { ...process.env, ...display.env }, stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = [];
  createInterface({ input: child.stdout }).on('line', (line) => lines.push(line));
  await waitFor(() => lines[0] === 'ready', 10000, 'the clipboard keeper');
  let read = 1;
  return {
    async next() {
      await waitFor(() => lines.length > read, 10000, 'the program to hand its clipboard over');
      const line = lines[read++];
      return line === 'kept nothing' ? null : Buffer.from(line.slice('kept '.length), 'hex').toString('utf8');
    },
    stop() { child.kill(); },
  };
}

describe('traces on the desktop', { skip: programBuilt && existsSync(keeperPath) ? false : 'the program or the clipboard keeper is not built', timeout: 150000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'desktop-traces' });
  const { desk } = suite;
  let keeper = null;
  let home = null;
  before(async () => {
    keeper = await startKeeper(suite.display);
    home = mkdtempSync(join(suite.scratch, 'home-'));
    mkdirSync(join(home, '.local', 'share'), { recursive: true });
  });
  after(() => keeper?.stop());

  // The program runs in a home of its own, where GTK keeps the recent files.
  const launch = () => desk.launch(suite.freshData(), { env: { HOME: home, XDG_DATA_HOME: join(home, '.local', 'share') } });
  const clipboard = (target = []) => suite.display.exec('xclip', ['-o', '-selection', 'clipboard', ...target]).catch(() => '');
  const coreSays = (p, cmd, args) => p.expectOk(cmd, args);
  // xclip keeps the clipboard until another program takes it.
  async function copyInAnotherProgram(text) {
    const xclip = spawn('xclip', ['-i', '-selection', 'clipboard'], { env: { ...process.env, ...suite.display.env }, stdio: ['pipe', 'ignore', 'ignore'] });
    xclip.stdin.end(text);
    await waitFor(async () => (await clipboard()) === text, 10000, "another program's copy");
  }

  // A vault with one login (the page, loaded again, finds it open), shown in the detail, whose password is copied with the detail's Copy button.
  async function copyPassword(p) {
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    await coreSays(p, 'add_entry', { request: { title: 'Mail', username: 'ann', password: SECRET } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.click('#entry-list .entry-item[data-id]');
    await desk.click('#detail-panel .copy-btn[data-kind="password"]');
    await waitFor(async () => (await clipboard()) === SECRET, 10000, 'the password on the clipboard');
  }

  const WAYS_OUT = [
    ['closing the window', (p) => p.op('close-window')],
    ['Quit in the tray', () => desk.tray('Quit')],
    // Called once the script has answered: the program may end before it could.
    ['exit_app', (p) => p.js(`setTimeout(() => window.__QUORIX__.invoke('exit_app')); return true`)],
    ['SIGTERM', (p) => p.child.kill('SIGTERM')],
    ['SIGINT', (p) => p.child.kill('SIGINT')],
  ];
  for (const [way, leave] of WAYS_OUT) {
    test(`${way} clears a copied password before the clipboard is handed over`, async () => {
      const p = await launch();
      await copyPassword(p);
      // Clipboard managers leave a text offered with this hint out of their history.
      assert.match(await clipboard(['-t', 'TARGETS']), /^x-kde-passwordManagerHint$/m);
      assert.equal(await clipboard(['-t', 'x-kde-passwordManagerHint']), 'secret');
      await leave(p);
      assert.deepEqual(await p.exit(), { code: 0, signal: null });
      assert.equal(await keeper.next(), '', 'the clipboard handed over is empty');
    });
  }

  // The folder the program stages downloads in (decrypted attachments): in the display's runtime folder.
  const staging = () => join(suite.display.env.XDG_RUNTIME_DIR, 'com.quorix.app', 'downloads');
  const staged = () => (existsSync(staging()) ? readdirSync(staging()).sort() : []);
  for (const [way, leave] of WAYS_OUT.filter(([way]) => way !== 'SIGINT')) {
    test(`the download staging folder is emptied at start-up and by ${way}`, async () => {
      // What a program killed in the middle of downloads left: a part file, and a link whose target is not the
      // program's to remove.
      mkdirSync(staging(), { recursive: true });
      writeFileSync(join(staging(), 'left-by-a-kill.part'), 'decrypted attachment');
      const outside = join(home, `kept-${Date.now()}.txt`);
      writeFileSync(outside, 'not the program\'s');
      symlinkSync(outside, join(staging(), 'link.part'));
      const p = await launch();
      assert.deepEqual(staged(), [], 'emptied at start-up');
      assert.equal(readFileSync(outside, 'utf8'), 'not the program\'s', 'a link is removed, not followed');
      writeFileSync(join(staging(), 'cut-short-by-the-end.part'), 'decrypted attachment');
      await leave(p);
      assert.deepEqual(await p.exit(), { code: 0, signal: null });
      assert.deepEqual(staged(), [], 'emptied on the way out');
    });
  }

  test('Ctrl+C copies only a selection: with none, the clipboard keeps what another program put there', async () => {
    const p = await launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    await coreSays(p, 'add_entry', { request: { title: 'Mail', username: 'ann', password: SECRET } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    const theirs = 'Copied-in-another-program';
    await copyInAnotherProgram(theirs);

    // A list row has the focus, the search field a caret in its text: nothing is selected.
    await desk.click('#entry-list .entry-item[data-id]');
    await p.until('return document.activeElement.matches("#entry-list .entry-item")', 'the row to take the focus');
    await desk.key('ctrl+c', 'ctrl+Insert');
    await desk.fill('#search-input', 'Mai');
    await desk.key('End', 'ctrl+c');
    await desk.screenshot('ctrl-c-without-a-selection');
    assert.equal(await clipboard(), theirs);

    // Selected text is copied as ever.
    await desk.key('ctrl+a', 'ctrl+c');
    await waitFor(async () => (await clipboard()) === 'Mai', 10000, 'the selected text on the clipboard');
    // The program ends without the clipboard, so that it has nothing to hand over.
    await copyInAnotherProgram(theirs);
    await desk.quitFromTray();
  });

  test('an export through the save dialog is not added to the recent files', async () => {
    const p = await launch();
    await coreSays(p, 'create_vault', { request: { password: PASSWORD } });
    await coreSays(p, 'add_entry', { request: { title: 'Bank', password: 'secret-1' } });
    const target = join(home, 'vault-export-in-clear.json');
    await p.js(`document.getElementById('export-to-file-modal').classList.remove('hidden');
      document.getElementById('export-to-file-master-password').value = ${JSON.stringify(PASSWORD)};
      document.getElementById('export-to-file-do').click();
      return true;`);
    await desk.saveFileAs('Save File', target);
    await waitFor(() => existsSync(target), 15000, 'the export');
    // GTK writes its list of recent files when the program ends.
    await desk.quitFromTray();
    const recent = join(home, '.local', 'share', 'recently-used.xbel');
    const listed = existsSync(recent) ? readFileSync(recent, 'utf8') : '';
    assert.equal(listed.includes('vault-export-in-clear'), false, listed);
  });
});
