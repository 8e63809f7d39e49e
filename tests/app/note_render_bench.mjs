// How long the real program takes to show a large markdown note, plain and rendered: a benchmark, not a
// test. Each case is a note of the given content in a vault of its own; the note is opened from the list
// and switched to Rendered, and the time runs from the click until the page has laid the content out and
// drawn the next frame. Every case runs `runs` times (the second argument, 3 by default); the median and
// the slowest run are printed.
//
//   node tests/app/note_render_bench.mjs [case-name-filter] [runs]
//
// Needs the release build (build/release/src/host/quorix) and the page bundle built into it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, startDisplay, startProgram } from './harness.mjs';

const KB = 1024;
const MAX_NOTE = 512 * KB;  // the largest note the core keeps

// Text of exactly `bytes` bytes (all ASCII) made by repeating `unit`.
const repeated = (unit, bytes) => unit.repeat(Math.ceil(bytes / unit.length)).slice(0, bytes);

const PROSE_PARAGRAPH = 'The **quarterly** figures for the *northern* warehouse are in `ledger-7`, see '
  + '[the portal](https://portal.example.org/finance) for details. Stock was counted twice; the second count '
  + 'agreed with the first except for *three* pallets of **spare** parts.\n\n';

const CASES = [
  { name: 'one line "*a", 300 KB', content: repeated('*a', 300 * KB) },
  { name: 'one line "*a", 512 KB', content: repeated('*a', MAX_NOTE) },
  { name: 'every character "*", 512 KB', content: repeated('*', MAX_NOTE) },
  { name: 'prose with emphasis, code and links, 512 KB', content: `# Warehouse notes\n\n${repeated(PROSE_PARAGRAPH, MAX_NOTE - 19)}` },
  { name: 'one line of prose, 512 KB', content: repeated(PROSE_PARAGRAPH.replaceAll('\n', ' '), MAX_NOTE) },
];

// Opens the note's row and answers the milliseconds until the view named by `view` is laid out and drawn.
const OPEN_AND_TIME = (id, view) => `
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const content = () => document.querySelector('#detail-panel .detail-textfile[data-textfile-id="${id}"] #note-content-area');
  const start = performance.now();
  document.querySelector('#entry-list .entry-item[data-textfile-id="${id}"]').click();
  while (content() === null) await frame();
  if ('${view}' === 'rendered') document.querySelector('#detail-panel .note-format-btn[data-view="rendered"]').click();
  void content().getBoundingClientRect().height;
  await frame();
  return performance.now() - start;`;

async function measure(display, scratch, { content }, view) {
  const p = startProgram(display, mkdtempSync(join(scratch, 'run-')));
  try {
    await p.loaded(1, 120000);
    // A busy machine can take longer than a test call's usual wait to derive the vault's key.
    const say = (cmd, args) => p.js(`return await window.__QUORIX__.invoke(${JSON.stringify(cmd)}, ${JSON.stringify(args)})`, 120000);
    await say('create_vault', { request: { password: 'Correct-Horse-42' } });
    const id = await say('add_text_file', { request: { title: 'Big note', content, format: 'markdown' } });
    await p.js('location.reload(); return true');
    await p.loaded(2, 120000);
    await p.until(`document.querySelector('#sidebar .sidebar-item[data-view="textFiles"]')?.click();
      return document.querySelector('#entry-list .entry-item[data-textfile-id="${id}"]') !== null`, 'the note row', 60000);
    return await p.js(OPEN_AND_TIME(id, view), 600000);
  } finally {
    await p.kill();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  if (!programBuilt) throw new Error('build the program first (build/release/src/host/quorix)');
  const filter = process.argv[2] ?? '';
  const runs = Number(process.argv[3] ?? 3);
  const display = await startDisplay({ lifetimeSecs: 3600 });
  const scratch = mkdtempSync(join(tmpdir(), 'quorix-note-bench-'));
  try {
    for (const c of CASES.filter((x) => x.name.includes(filter))) {
      for (const view of ['plain', 'rendered']) {
        const times = [];
        for (let i = 0; i < runs; i += 1) times.push(await measure(display, scratch, c, view));
        console.log(`${c.name.padEnd(46)} ${view.padEnd(8)} median ${median(times).toFixed(0).padStart(6)} ms`
          + `  slowest ${Math.max(...times).toFixed(0).padStart(6)} ms  (${times.length} runs)`);
      }
    }
  } finally {
    display.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

await main();
