// The memory of a process and the processes it started, read from /proc.
import { closeSync, openSync, readFileSync, readSync, readdirSync } from 'node:fs';

// `pid` and every process below it.
export function descendants(pid) {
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

const PAGE = 4096;
const PRESENT = 1n << 63n;
const FRAME = (1n << 55n) - 1n;

// The distinct pages resident in the processes (their frame numbers, which /proc shows to root only). Only the
// mappings that hold any page are read.
function residentFrames(pids) {
  const frames = new Set();
  for (const pid of pids) {
    let smaps;
    try {
      smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8');
    } catch { continue; }
    const fd = openSync(`/proc/${pid}/pagemap`, 'r');
    try {
      let range = null;
      for (const line of smaps.split('\n')) {
        const head = line.match(/^([0-9a-f]+)-([0-9a-f]+) /);
        if (head) {
          range = [BigInt('0x' + head[1]), BigInt('0x' + head[2])];
          continue;
        }
        const rss = line.match(/^Rss:\s+(\d+) kB/);
        if (!rss || !range || rss[1] === '0') continue;
        const pages = Number((range[1] - range[0]) / BigInt(PAGE));
        const buffer = Buffer.alloc(pages * 8);
        readSync(fd, buffer, 0, buffer.length, Number(range[0] / BigInt(PAGE)) * 8);
        for (let i = 0; i < pages; i++) {
          const entry = buffer.readBigUInt64LE(i * 8);
          if (entry & PRESENT) frames.add(entry & FRAME);
        }
      }
    } finally {
      closeSync(fd);
    }
  }
  if (frames.size > 0 && [...frames].every((f) => f === 0n)) throw new Error('page frames need root to be read');
  return frames;
}

// The pages of `pid` and its descendants, a page two of them share counted once, in MiB.
export const pagesOnceMiB = (pid) => (residentFrames(descendants(pid)).size * PAGE) / (1024 * 1024);
