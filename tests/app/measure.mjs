// Measures the program under Xvfb with a window manager, input through xdotool:
//   - start-up to the page's first contentful paint (a fresh data folder each run);
//   - with a vault of 10,000 logins (made once in the command driver by one import_vault call):
//     - one key derivation at the vault's level, alone: the core's unlock of an empty vault made at the same
//       level, in the command driver (the derivation is all that unlock does there);
//     - the core's own unlock of the big vault in the command driver (derivation, decryption, decoding);
//     - in the program, unlocking: from the Return key in the password field to the list drawn;
//     - in the program, one search keystroke: from the key to the list drawn;
//     - the idle memory of the program and all its webview processes with that vault open, as PSS and as the
//       pages they hold counted once each (from /proc/<pid>/pagemap: a page two of them share counts once, and
//       one they share with programs outside counts whole, so the figure does not move with what else runs);
//     - the same again after 50 more list_entries calls from the page.
// "Drawn" is the frame after the change: a timer queued from the next animation frame, which runs once that
// frame has been produced. Every figure is given as median, min and max over the runs.
// Usage: node tests/app/measure.mjs [runs] (10 when not given)
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, programPath, startDisplay, startProgram, sleep } from './harness.mjs';
import { Desk } from './desktop.mjs';
import { descendants, pagesOnceMiB } from './process_memory.mjs';
import { bigExport } from './large_vault.mjs';
import { CoreDriver, DRIVER } from '../ui/harness.mjs';

const runs = Number(process.argv[2] || 10);
const idleMs = 5000;
const ENTRIES = 10_000;
const PASSWORD = 'Measure-Horse-42';
// Each keystroke narrows the list: "u" keeps all 10,000 logins, "user4242" one (the list draws only the rows
// in view, so the row counts below are drawn rows).
const QUERY = 'user4242';

function pssKiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(rollup.match(/^Pss:\s+(\d+) kB/m)[1]);
}

function commName(pid) { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); }

const memoryOf = (pid) => descendants(pid).map((p) => ({ name: commName(p), kib: pssKiB(p) }));
const totalMiB = (perProcess) => perProcess.reduce((s, x) => s + x.kib, 0) / 1024;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figure = (xs, unit = 'ms', digits = 0) => `median ${median(xs).toFixed(digits)} ${unit}, ` +
  `min ${Math.min(...xs).toFixed(digits)} ${unit}, max ${Math.max(...xs).toFixed(digits)} ${unit}`;

// The costs a vault file's header names: memory (KiB), passes, lanes.
function kdfLevel(vaultFile) {
  const header = readFileSync(vaultFile).subarray(0, 36);
  return [header.readUInt32LE(24), header.readUInt32LE(28), header.readUInt32LE(32)];
}

// Times of `times` unlocks of the driver's vault, locked before each.
async function timedUnlocks(core, times) {
  const ms = [];
  for (let i = 0; i < times; i++) {
    await core.call('lock');
    const started = performance.now();
    await core.call('unlock', { request: { password: PASSWORD } });
    ms.push(performance.now() - started);
  }
  return ms;
}

const vaultFileOf = (folder) => join(folder, 'com.quorix.app', 'vault.bin');

// Marks the moment the page receives the next keydown of `key` and the frame after the list's next change
// that leaves rows in it, in the page's clock. (The key event's own timeStamp comes from the X server's clock
// in WebKitGTK and does not compare with performance.now().)
const MARK_KEY_TO_LIST = (key) => `window.__mark = {};
  const onKey = (e) => {
    if (e.key !== ${JSON.stringify(key)}) return;
    __mark.key = performance.now();
    document.removeEventListener('keydown', onKey, true);
  };
  document.addEventListener('keydown', onKey, true);
  const list = document.getElementById('entry-list');
  new MutationObserver((_, observer) => {
    if (list.querySelector('.entry-item') === null) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => {
      __mark.drawn = performance.now();
      __mark.rows = list.querySelectorAll('.entry-item').length;
    }, 0));
  }).observe(list, { childList: true, subtree: true });
  return true;`;

async function keyToList(desk, key, timeoutMs) {
  await desk.program.js(MARK_KEY_TO_LIST(key === 'Return' ? 'Enter' : key));
  await desk.key(key);
  const mark = await desk.program.until('return window.__mark.drawn !== undefined && window.__mark', `the list after ${key}`, timeoutMs);
  return { ms: mark.drawn - mark.key, rows: mark.rows };
}

if (!programBuilt) {
  console.error(`not built: ${programPath}`);
  process.exit(1);
}
const loadBefore = loadavg();
const display = await startDisplay({ windowManager: true, lifetimeSecs: 3600 });
const scratch = mkdtempSync(join(tmpdir(), 'quorix-measure-'));
const desk = new Desk({
  display,
  async launch(_t, appdata) {
    const p = startProgram(display, appdata);
    await p.loaded(1, 120000);
    return p;
  },
}, null);
const paints = [];
const freshMemory = [];
const kdf = [];
const coreUnlocks = [];
const unlocks = [];
const listEntries = [];
const keystrokes = [];
const vaultMemory = [];
const vaultPages = [];
const moreListsPages = [];
const LIST_CALLS = 50;
let lastVaultMemory = [];
let level;
let emptyCore;
try {
  for (let i = 0; i < runs; i++) {
    const started = performance.timeOrigin + performance.now();
    const p = startProgram(display, mkdtempSync(join(scratch, 'fresh-')));
    await p.loaded(1, 120000);
    const paintAt = await p.js(`for (let i = 0; i < 100; i++) {
        const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        if (fcp) return performance.timeOrigin + fcp.startTime;
        await new Promise((r) => setTimeout(r, 20));
      }
      return null;`);
    paints.push(paintAt - started);
    await sleep(idleMs);
    freshMemory.push(totalMiB(memoryOf(p.child.pid)));
    await p.kill();
  }

  // The big vault, made in the command driver and copied into the program's data folder.
  const bigFolder = mkdtempSync(join(scratch, 'big-'));
  const maker = new CoreDriver();
  try {
    await maker.call('create_vault', { request: { password: PASSWORD } });
    const imported = await maker.call('import_vault', { data: bigExport(ENTRIES) });
    if (imported !== ENTRIES) throw new Error(`imported ${imported} logins`);
    mkdirSync(join(bigFolder, 'com.quorix.app'), { recursive: true, mode: 0o700 });
    copyFileSync(vaultFileOf(maker.data_dir), vaultFileOf(bigFolder));
    coreUnlocks.push(...await timedUnlocks(maker, runs));
  } finally {
    await maker.stop();
  }
  // An empty vault at the same level: its unlock is one key derivation. It is timed once beside each program
  // run, so that both see the same load on the machine.
  emptyCore = new CoreDriver();
  await emptyCore.call('create_vault', { request: { password: PASSWORD } });
  level = kdfLevel(vaultFileOf(emptyCore.data_dir));
  const bigLevel = kdfLevel(vaultFileOf(bigFolder));
  if (level.join() !== bigLevel.join()) throw new Error(`levels differ: ${level} and ${bigLevel}`);

  for (let i = 0; i < runs; i++) {
    kdf.push(...await timedUnlocks(emptyCore, 1));
    const p = await desk.launch(bigFolder);
    await p.until(`return !document.getElementById('unlock-screen').classList.contains('hidden')`, 'the unlock screen');
    await desk.fill('#master-password', PASSWORD);
    const unlock = await keyToList(desk, 'Return', 60000);
    // long lists draw only the rows in view, so any drawn row means the list is in place
    if (unlock.rows < 1) throw new Error('the list drew no rows');
    unlocks.push(unlock.ms);

    listEntries.push(await p.js(`const started = performance.now();
      const answer = await window.__QUORIX__.invoke('list_entries', {});
      if (answer.entries.length !== ${ENTRIES}) throw new Error('listed ' + answer.entries.length);
      return performance.now() - started;`));

    await desk.click('#search-input');
    for (const [index, char] of [...QUERY].entries()) {
      const { ms, rows } = await keyToList(desk, char, 20000);
      keystrokes[index] ??= { text: QUERY.slice(0, index + 1), rows, ms: [] };
      keystrokes[index].ms.push(ms);
    }
    await desk.key('ctrl+a', 'BackSpace');
    await p.until(`return document.getElementById('search-input').value === '' && document.querySelectorAll('#entry-list .entry-item').length > 1`, 'the whole list again');
    await sleep(idleMs);
    lastVaultMemory = memoryOf(p.child.pid);
    vaultMemory.push(totalMiB(lastVaultMemory));
    vaultPages.push(pagesOnceMiB(p.child.pid));

    // a busy machine takes a while over fifty lists of ten thousand
    await p.js(`for (let i = 0; i < ${LIST_CALLS}; i++) await window.__QUORIX__.invoke('list_entries', {});
      return true;`, 120000);
    await sleep(idleMs);
    moreListsPages.push(pagesOnceMiB(p.child.pid));
    await p.kill();
  }
} finally {
  await emptyCore?.stop();
  display.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const kdfMedian = median(kdf);
// Each run against the key derivation timed beside it.
const unlocksWithin = unlocks.filter((ms, i) => ms <= 1.5 * kdf[i] + 300).length;
const loadText = (l) => l.map((x) => x.toFixed(2)).join(', ');
console.log(`runs: ${runs} (Xvfb with openbox, no GPU; command driver ${DRIVER})`);
console.log(`machine load (1, 5, 15 min) before: ${loadText(loadBefore)}; after: ${loadText(loadavg())}`);
console.log(`start-up to first contentful paint: ${figure(paints)} (target under 1000 ms)`);
console.log(`idle PSS after ${idleMs / 1000} s, fresh data folder, all processes: ${figure(freshMemory, 'MiB', 1)}`);
console.log(`vault: ${ENTRIES} logins; key derivation level: Argon2id ${level[0] / 1024} MiB, ${level[1]} passes, ${level[2]} lane(s)`);
console.log(`one key derivation (core's unlock of an empty vault at that level): ${figure(kdf)}`);
console.log(`core's unlock of the ${ENTRIES}-login vault (command driver): ${figure(coreUnlocks)}`);
console.log(`unlock in the program, Return to the list drawn: ${figure(unlocks)} ` +
  `(target under 1.5 x ${kdfMedian.toFixed(0)} + 300 = ${(1.5 * kdfMedian + 300).toFixed(0)} ms)`);
console.log(`  runs within 1.5 x that run's key derivation + 300 ms: ${unlocksWithin} of ${unlocks.length}`);
unlocks.forEach((ms, i) => console.log(`    run ${i + 1}: Return to the list drawn ${ms.toFixed(0)} ms; bare unlock ` +
  `(key derivation) ${kdf[i].toFixed(0)} ms; limit ${(1.5 * kdf[i] + 300).toFixed(0)} ms`));
console.log(`  of which list_entries over the page's bridge, alone: ${figure(listEntries)}`);
console.log('search keystroke to the list drawn (target under 50 ms):');
for (const { text, rows, ms } of keystrokes) console.log(`  "${text}", ${rows} row(s): ${figure(ms)}`);
console.log(`idle PSS after ${idleMs / 1000} s with the ${ENTRIES}-login vault open, all processes: ` +
  `${figure(vaultMemory, 'MiB', 1)} (target under 300 MiB)`);
console.log(`the same, each page of the processes counted once: ${figure(vaultPages, 'MiB', 1)} (target under 300 MiB)`);
console.log(`  after ${LIST_CALLS} more list_entries calls: ${figure(moreListsPages, 'MiB', 1)}; added ` +
  `${figure(moreListsPages.map((x, i) => x - vaultPages[i]), 'MiB', 1)} (target under 10 MiB)`);
console.log('last run by process: ' + lastVaultMemory.map((x) => `${x.name} ${(x.kib / 1024).toFixed(1)} MiB`).join(', '));
