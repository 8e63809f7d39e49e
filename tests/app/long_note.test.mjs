// A long markdown note in the real window: its plain view comes in blocks that copy as the note; rendered,
// it is drawn block by block as it comes into view, the first block at once, and once every block has been
// scrolled past the rendered text is the whole note's, with its emphasis and heading. (How long it takes is
// measured by note_render_bench.mjs, not here.)
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const BODY = '*a*b '.repeat(20000);  // 100 KB on one line: 20,000 emphasised letters
const CONTENT = `# Ledger\n${BODY}\n**end**`;

describe('a long markdown note in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'long-note' });
  const { desk } = suite;

  test('is rendered block by block as it is scrolled, and in the end shows the whole note', async () => {
    const p = await desk.launch();
    const coreSays = (cmd, args) => p.expectOk(cmd, args);
    await coreSays('create_vault', { request: { password: PASSWORD } });
    const id = await coreSays('add_text_file', { request: { title: 'Ledger', content: CONTENT, format: 'markdown' } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.click('#sidebar .sidebar-item[data-view="textFiles"]');
    await desk.click(`#entry-list .entry-item[data-textfile-id="${id}"]`);
    // The plain view comes in blocks too, every one in the page: a copy of it all is the note, on the clipboard
    // through the program's own copy.
    const plain = await p.until(`const box = document.getElementById('note-content-area');
      if (!box || box.children.length === 0) return null;
      const all = document.createRange();
      all.selectNodeContents(box);
      getSelection().removeAllRanges();
      getSelection().addRange(all);
      const event = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
      box.dispatchEvent(event);
      getSelection().removeAllRanges();
      return { blocks: box.querySelectorAll(':scope > .note-plain-block').length, taken: event.defaultPrevented };`,
    'the plain view');
    await desk.screenshot('plain');
    assert.ok(plain.blocks > 10, `plain blocks: ${plain.blocks}`);
    assert.ok(plain.taken, 'the page takes the copy');
    const clipboard = () => suite.display.exec('xclip', ['-o', '-selection', 'clipboard']).catch(() => '');
    await waitFor(async () => (await clipboard()) === CONTENT, 10000, 'the whole note on the clipboard');
    await desk.click('#detail-panel .note-format-btn[data-view="rendered"]');
    const first = await p.until(`const blocks = document.querySelectorAll('#note-content-area .note-block');
      return blocks.length > 0 && { blocks: blocks.length, heading: blocks[0].querySelector('h1')?.textContent ?? null,
        ems: blocks[0].querySelectorAll('em').length, built: [...blocks].filter((b) => b.childNodes.length > 0).length }`, 'the first block');
    await desk.screenshot('rendered');
    assert.ok(first.blocks > 10, `blocks: ${first.blocks}`);
    assert.equal(first.heading, 'Ledger');
    assert.ok(first.ems > 0);
    assert.ok(first.built < first.blocks, 'blocks out of view wait');

    // Scrolled down step by step, as the wheel would, until the last block is drawn.
    const whole = await p.until(`const panel = document.getElementById('detail-panel');
      panel.scrollTop += panel.clientHeight;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const blocks = [...document.querySelectorAll('#note-content-area .note-block')];
      if (blocks.some((b) => b.childNodes.length === 0)) return null;
      const content = document.getElementById('note-content-area');
      return { text: content.textContent, ems: content.querySelectorAll('em').length, strong: content.querySelector('strong')?.textContent };`,
    'every block', 120000);
    assert.deepEqual(whole, { text: `Ledger${'ab '.repeat(20000)}end`, ems: 20000, strong: 'end' });
    await desk.screenshot('scrolled-to-the-end');
    assert.deepEqual(await p.problems(), []);
  });
});
