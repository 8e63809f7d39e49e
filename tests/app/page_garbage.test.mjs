// The page's garbage is collected while the window sits still: a list of a few thousand logins asked again and
// dropped is gone within seconds, with no input and nothing on screen changing. (The engine collects between
// the frames it draws unless told otherwise, and a still window draws none: the answers of a large vault's last
// lists stayed in the web process until the next redraw.)
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, programSuite } from './harness.mjs';
import { bigExport } from './large_vault.mjs';

const PASSWORD = 'Correct-Horse-42';
const LOGINS = 3000;

describe('the page while the window sits still', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = programSuite({ before, after });

  test('a large answer the page has dropped is collected without any input', async (t) => {
    const p = await suite.launch(t);
    await p.expectOk('create_vault', { request: { password: PASSWORD } });
    await p.expectOk('import_vault', { data: bigExport(LOGINS) });
    const listed = await p.js(`const answer = await window.__QUORIX__.invoke('list_entries', {});
      window.__droppedList = new WeakRef(answer.entries);
      return answer.entries.length;`, 30000);
    assert.equal(listed, LOGINS);
    await p.until('return window.__droppedList.deref() === undefined', 'the dropped list to be collected', 20000);
  });
});
