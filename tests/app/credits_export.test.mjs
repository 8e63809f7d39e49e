// The credits clip and the export to a file inside the real program under Xvfb: the clip the program
// carries plays in WebKitGTK from a blob: URL under the program's content policy, and the export dialog
// writes its file at the path typed into the native save dialog.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { programBuilt, programSuite, waitFor } from './harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const CLIP_FILE = resolve(fileURLToPath(import.meta.url), '../../../ui/assets/miraq.mp4');

const problems = (p) => p.js('return window.__QUORIX_TEST_PROBLEMS__');

describe('credits and export in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = programSuite({ before, after });
  const { launch, freshData } = suite;

  test('the credits clip is served with the page and plays from a blob: URL with no policy report', async (t) => {
    const p = await launch(t, freshData('credits'));
    const served = await p.js(`const answer = await fetch(new URL('assets/miraq.mp4', document.baseURI));
      return [answer.status, answer.headers.get('content-type'), (await answer.arrayBuffer()).byteLength];`);
    assert.deepEqual(served, [200, 'video/mp4', statSync(CLIP_FILE).size]);

    // What the credits dialog does on opening: fetch the clip from the page's origin, hand the
    // dialog's video element a blob: URL of it, play.
    await p.js(`const answer = await fetch(new URL('assets/miraq.mp4', document.baseURI));
      const video = document.getElementById('miraq-video');
      document.getElementById('miraq-video-modal').classList.remove('hidden');
      video.src = URL.createObjectURL(await answer.blob());
      video.load();
      video.play().catch(() => {});
      return true;`);
    const state = () => p.js(`const v = document.getElementById('miraq-video');
      return { ready: v.readyState, time: v.currentTime, duration: v.duration, error: v.error && v.error.code };`);
    const first = await waitFor(async () => {
      const s = await state();
      return s.ready >= 3 && s.time > 0 ? s : null;
    }, 20000, 'the clip to play');
    assert.equal(first.error, null);
    assert.ok(Math.abs(first.duration - 17.07) < 0.2, `duration ${first.duration}`);
    const later = await waitFor(async () => {
      const s = await state();
      return s.time > first.time + 0.3 ? s : null;
    }, 10000, 'the clip to go on');
    assert.ok(later.time > first.time);
    assert.deepEqual(await problems(p), []);
  });

  test('export to a file writes the core\'s export at the path typed into the save dialog', async (t) => {
    const p = await launch(t, freshData('export'));
    assert.equal((await p.invoke('create_vault', { request: { password: PASSWORD } })).ok, true);
    assert.equal((await p.invoke('add_entry', { request: { title: 'Bank', password: 'secret-1' } })).ok, true);
    const target = join(suite.scratch, 'written-by-the-program.json');

    // the dialog as it opens: full vault, JSON, passwords redacted
    await p.js(`document.getElementById('export-to-file-modal').classList.remove('hidden');
      const field = document.getElementById('export-to-file-master-password');
      field.value = ${JSON.stringify(PASSWORD)};
      document.getElementById('export-to-file-do').click();
      return true;`);
    const ids = await waitFor(async () => {
      const out = await suite.display.exec('xdotool', ['search', '--onlyvisible', '--name', '^Save File$']).catch(() => '');
      return out.trim();
    }, 20000, 'the save dialog');
    const dialog = ids.split('\n')[0];
    await suite.display.exec('xdotool', ['windowfocus', '--sync', dialog, 'key', 'ctrl+a']);
    await suite.display.exec('xdotool', ['type', '--delay', '5', target]);
    await suite.display.exec('xdotool', ['key', 'Return']);
    await waitFor(() => existsSync(target), 15000, 'the file');
    await waitFor(async () => p.js(`return document.getElementById('export-to-file-modal').classList.contains('hidden')`),
      10000, 'the dialog to close');

    const expected = await p.invoke('export_vault', { request: { redact_passwords: true } });
    assert.equal(readFileSync(target, 'utf8'), expected.value);
    assert.equal(statSync(target).mode & 0o777, 0o600);
    assert.equal(await p.js(`return document.getElementById('toast-container').textContent`),
      'Exported to file — passwords redacted');
    assert.equal(await p.js(`return document.getElementById('export-to-file-master-password').value`), '');
    assert.deepEqual(await problems(p), []);
  });
});
