// Measures the program under Xvfb: time from process start to the page's first contentful paint, and the
// idle memory (PSS) of the program and its webview processes. Usage: node tests/app/measure.mjs [runs]
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, programPath, startDisplay, startProgram, sleep } from './harness.mjs';

const runs = Number(process.argv[2] || 5);
const idleMs = 5000;

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* gone */ }
  }
  const out = [pid];
  for (let i = 0; i < out.length; i++) out.push(...(children.get(out[i]) || []));
  return out;
}

function pssKiB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(rollup.match(/^Pss:\s+(\d+) kB/m)[1]);
}

function commName(pid) { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); }

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

if (!programBuilt) {
  console.error(`not built: ${programPath}`);
  process.exit(1);
}
const display = await startDisplay();
const scratch = mkdtempSync(join(tmpdir(), 'quorix-measure-'));
const paints = [];
const memory = [];
try {
  for (let i = 0; i < runs; i++) {
    const started = performance.timeOrigin + performance.now();
    const p = startProgram(display, mkdtempSync(join(scratch, 'run-')));
    await p.loaded();
    const paintAt = await p.js(`for (let i = 0; i < 100; i++) {
        const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
        if (fcp) return performance.timeOrigin + fcp.startTime;
        await new Promise((r) => setTimeout(r, 20));
      }
      return null;`);
    paints.push(paintAt - started);
    await sleep(idleMs);
    const perProcess = descendants(p.child.pid).map((pid) => ({ name: commName(pid), kib: pssKiB(pid) }));
    memory.push(perProcess);
    await p.kill();
  }
} finally {
  display.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const totals = memory.map((m) => m.reduce((s, x) => s + x.kib, 0) / 1024);
console.log(`runs: ${runs} (fresh data folder each, Xvfb, no GPU)`);
console.log(`start-up to first contentful paint: median ${median(paints).toFixed(0)} ms, ` +
  `min ${Math.min(...paints).toFixed(0)} ms, max ${Math.max(...paints).toFixed(0)} ms`);
console.log(`idle PSS after ${idleMs / 1000} s, all processes: median ${median(totals).toFixed(1)} MiB, ` +
  `min ${Math.min(...totals).toFixed(1)} MiB, max ${Math.max(...totals).toFixed(1)} MiB`);
console.log('last run by process: ' + memory.at(-1).map((x) => `${x.name} ${(x.kib / 1024).toFixed(1)} MiB`).join(', '));
