// The first screen stays where it is first painted: a click aimed at the unlock card as soon as it shows lands
// where it was aimed. The program's test mode records the password field's box in every frame of the first
// seconds, from before the first page script.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { programBuilt, programSuite, startProgram, waitFor } from './harness.mjs';
import { CoreDriver } from '../ui/harness.mjs';

const vaultFileOf = (folder) => join(folder, 'com.quorix.app', 'vault.bin');

describe('the first paint', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = programSuite({ before, after });
  let withVault;

  before(async () => {
    const core = new CoreDriver();
    try {
      await core.call('create_vault', { request: { password: 'Correct-Horse-42' } });
      withVault = suite.freshData('vault');
      mkdirSync(join(withVault, 'com.quorix.app'), { recursive: true, mode: 0o700 });
      copyFileSync(vaultFileOf(core.data_dir), vaultFileOf(withVault));
    } finally {
      await core.stop();
    }
  });

  test('the password field of the unlock card does not move once painted', async (t) => {
    // Started here rather than through the suite: on a busy machine the first load may take longer than its wait.
    const p = startProgram(suite.display, withVault);
    t.after(() => p.kill());
    await p.loaded(1, 90000);
    // Until the recorder has seen the first seconds, and the page has painted.
    const { frames, paint } = await waitFor(() => p.js(`const frames = window.__QUORIX_TEST_FRAMES__;
        const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        return frames.length > 0 && frames[frames.length - 1].t - frames[0].t >= 4000 && paint
          && { frames, paint: paint.startTime };`), 30000, 'the first seconds of frames');
    assert.equal(await p.js(`return !document.getElementById('unlock-screen').classList.contains('hidden')`), true);
    // The frame on screen at the first paint, and every one after it.
    const firstPainted = Math.max(0, frames.findLastIndex((f) => f.t <= paint));
    const boxes = frames.slice(firstPainted).map((f) => f.boxes['master-password']).filter((b) => b !== null);
    assert.ok(boxes.length > 0, 'the password field is shown');
    const distinct = [...new Set(boxes.map((b) => b.map((n) => n.toFixed(1)).join(' ')))];
    assert.deepEqual(distinct, [boxes[boxes.length - 1].map((n) => n.toFixed(1)).join(' ')],
      `the field's box (x y width height) after the first paint at ${paint.toFixed(0)} ms`);
  });
});
