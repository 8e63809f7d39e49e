// Where the program's memory is, by process and by mapping, with a vault of 10,000 logins open and idle: the
// figures to look at before cutting anything. Run by hand (root: page frames are read from /proc/<pid>/pagemap):
//   node tests/app/memory_map.mjs [NAME=VALUE ...]
// The NAME=VALUE pairs are added to the program's environment (its web processes inherit them), so a setting
// can be tried without a rebuild. The program unlocks the vault, the page lists it once more, a search is typed
// and cleared, and after 5 s idle it prints, per process, PSS and the largest mappings (grouped by file, or by
// kind for anonymous memory) and the largest anonymous mappings one by one, then the pages of all processes
// counted once; the same again after 50 more lists. SHOWN=n sets how many mappings are printed, and
// HOLD_SECONDS=n keeps the program running that long afterwards for a closer look (gdb, /proc).
import { mkdirSync, copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, programPath, startDisplay, startProgram, sleep } from './harness.mjs';
import { Desk } from './desktop.mjs';
import { CoreDriver } from '../ui/harness.mjs';
import { descendants, pagesOnceMiB } from './process_memory.mjs';
import { bigExport } from './large_vault.mjs';

const ENTRIES = 10_000;
const PASSWORD = 'Measure-Horse-42';
const IDLE_MS = 5000;
const SHOWN = Number(process.env.SHOWN || 14);
const MORE_LISTS = 50;

const extraEnv = Object.fromEntries(process.argv.slice(2).map((pair) => {
  const eq = pair.indexOf('=');
  if (eq < 1) throw new Error(`not NAME=VALUE: ${pair}`);
  return [pair.slice(0, eq), pair.slice(eq + 1)];
}));

// One process's mappings summed by what they map: a file by its base name, anonymous memory by its kind.
function mappingsOf(pid) {
  const groups = new Map();
  let name = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = line.match(/^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/);
    if (head) {
      const path = head[1];
      name = path === '' ? '[anonymous]' : path.startsWith('/') ? path.split('/').pop() : path;
      if (!groups.has(name)) groups.set(name, { rss: 0, pss: 0, anon: 0 });
      continue;
    }
    const field = line.match(/^(Rss|Pss|Anonymous):\s+(\d+) kB/);
    if (field && name) groups.get(name)[{ Rss: 'rss', Pss: 'pss', Anonymous: 'anon' }[field[1]]] += Number(field[2]);
  }
  return [...groups.entries()].sort((a, b) => b[1].pss - a[1].pss);
}

// One process's largest anonymous mappings, one by one (an allocator's arenas and a script engine's heap
// show by their sizes and permissions).
function anonymousMappingsOf(pid) {
  const out = [];
  let current = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = line.match(/^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$/);
    if (head) {
      current = head[4] === '' || head[4] === '[heap]'
        ? { size: Number((BigInt('0x' + head[2]) - BigInt('0x' + head[1])) / 1024n), perms: head[3], name: head[4], rss: 0 }
        : null;
      if (current) out.push(current);
      continue;
    }
    const rss = line.match(/^Rss:\s+(\d+) kB/);
    if (rss && current) current.rss = Number(rss[1]);
  }
  return out.sort((a, b) => b.rss - a.rss);
}

const mib = (kib) => (kib / 1024).toFixed(1).padStart(6);

// Per process: PSS and the largest mappings; then the pages of all of them counted once.
function report(root) {
  for (const pid of descendants(root)) {
    const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    const groups = mappingsOf(pid);
    const total = groups.reduce((s, [, g]) => s + g.pss, 0);
    console.log(`\n${comm} (${pid}): PSS ${mib(total)} MiB     PSS    RSS   anon`);
    for (const [name, g] of groups.slice(0, SHOWN)) {
      console.log(`  ${name.slice(0, 40).padEnd(40)} ${mib(g.pss)} ${mib(g.rss)} ${mib(g.anon)}`);
    }
    console.log('  largest anonymous mappings (resident / size MiB):');
    for (const m of anonymousMappingsOf(pid).slice(0, SHOWN)) {
      console.log(`    ${mib(m.rss)} / ${mib(m.size)} ${m.perms} ${m.name}`);
    }
  }
  console.log(`\nall processes, each page counted once: ${pagesOnceMiB(root).toFixed(1)} MiB`);
}

if (!programBuilt) {
  console.error(`not built: ${programPath}`);
  process.exit(1);
}
const display = await startDisplay({ windowManager: true, lifetimeSecs: 600 });
const scratch = mkdtempSync(join(tmpdir(), 'quorix-memory-map-'));
try {
  const folder = mkdtempSync(join(scratch, 'big-'));
  const maker = new CoreDriver();
  try {
    await maker.call('create_vault', { request: { password: PASSWORD } });
    await maker.call('import_vault', { data: bigExport(ENTRIES) });
    mkdirSync(join(folder, 'com.quorix.app'), { recursive: true, mode: 0o700 });
    copyFileSync(join(maker.data_dir, 'com.quorix.app', 'vault.bin'), join(folder, 'com.quorix.app', 'vault.bin'));
  } finally {
    await maker.stop();
  }
  const desk = new Desk({
    display,
    async launch(_t, appdata) {
      const p = startProgram(display, appdata, { env: extraEnv });
      await p.loaded(1, 120000);
      return p;
    },
  }, null);
  const p = await desk.launch(folder);
  await p.until(`return !document.getElementById('unlock-screen').classList.contains('hidden')`, 'the unlock screen');
  await desk.fill('#master-password', PASSWORD);
  await desk.key('Return');
  await p.until(`return document.querySelectorAll('#entry-list .entry-item').length > 1`, 'the list', 60000);
  // The page lists the vault once more, then a search is typed and cleared, as a person would, before the program sits idle.
  await p.js(`await window.__QUORIX__.invoke('list_entries', {}); return true;`, 60000);
  await desk.click('#search-input');
  for (const char of 'user4242') await desk.key(char);
  await p.until(`return document.querySelectorAll('#entry-list .entry-item').length === 1`, 'the one login found');
  await desk.key('ctrl+a', 'BackSpace');
  await p.until(`return document.getElementById('search-input').value === '' && document.querySelectorAll('#entry-list .entry-item').length > 1`, 'the whole list again');
  await sleep(IDLE_MS);
  report(p.child.pid);
  // The same after many more lists: what the processes keep of answers once they are idle again.
  await p.js(`for (let i = 0; i < ${MORE_LISTS}; i++) await window.__QUORIX__.invoke('list_entries', {});
    return true;`, 120000);
  await sleep(IDLE_MS);
  console.log(`\nafter ${MORE_LISTS} more lists:`);
  report(p.child.pid);
  // A closer look by hand (gdb, /proc) while the program stays as measured.
  if (process.env.HOLD_SECONDS) await sleep(Number(process.env.HOLD_SECONDS) * 1000);
  await p.kill();
} finally {
  display.stop();
  rmSync(scratch, { recursive: true, force: true });
}
