// The page's modules import in one direction only. Each folder of ui/src may import from its own
// folder and from the folders below it, never from one above; folders on one level (the item
// views and the dialogs) may not tie each other into a cycle. The graph is the one esbuild
// reads when it bundles the page, from every module under ui/src, reached from main.js or not.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as esbuild from 'esbuild';
import { root } from './harness.mjs';

const SOURCE = 'ui/src';

// Bottom to top. The files directly in ui/src (main.js and what only it uses) are the top.
export const LEVELS = [['frame'], ['shared'], ['way_in'], ['detail'], ['vault'], ['items', 'dialogs'], ['main']];
const TOP = 'main';

const level_of = new Map(LEVELS.flatMap((folders, level) => folders.map((folder) => [folder, level])));

export function folder_of(file) {
  const parts = path.relative(SOURCE, file).split(path.sep);
  return parts.length === 1 ? TOP : parts[0];
}

function source_modules(dir = path.join(root, SOURCE)) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return source_modules(full);
    return entry.name.endsWith('.js') ? [full] : [];
  });
}

// file -> the files of ui/src it imports (dictionaries and other files outside are left out).
export async function import_graph() {
  // One entry that imports every module: one pass over the graph, however many modules.
  const contents = source_modules().map((file) => `import ${JSON.stringify(file)};`).join('\n');
  const result = await esbuild.build({
    absWorkingDir: root, stdin: { contents, resolveDir: root }, bundle: true, write: false, metafile: true,
    format: 'esm', logLevel: 'silent',
  });
  const graph = new Map();
  for (const [file, input] of Object.entries(result.metafile.inputs)) {
    if (!file.startsWith(`${SOURCE}/`)) continue;
    graph.set(file, input.imports.map((i) => i.path).filter((p) => p.startsWith(`${SOURCE}/`)));
  }
  return graph;
}

// Strongly connected components (Tarjan), each as a list of files.
function cycles(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const on_stack = new Set();
  const found = [];
  const visit = (file) => {
    index.set(file, counter);
    low.set(file, counter);
    counter += 1;
    stack.push(file);
    on_stack.add(file);
    for (const next of graph.get(file) ?? []) {
      if (!index.has(next)) {
        visit(next);
        low.set(file, Math.min(low.get(file), low.get(next)));
      } else if (on_stack.has(next)) {
        low.set(file, Math.min(low.get(file), index.get(next)));
      }
    }
    if (low.get(file) === index.get(file)) {
      const component = [];
      let member;
      do {
        member = stack.pop();
        on_stack.delete(member);
        component.push(member);
      } while (member !== file);
      if (component.length > 1) found.push(component);
    }
  };
  for (const file of graph.keys()) if (!index.has(file)) visit(file);
  return found;
}

export function folder_counts(graph) {
  const counts = new Map();
  for (const [file, imports] of graph) {
    for (const target of imports) {
      const key = `${folder_of(file)} -> ${folder_of(target)}`;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
  }
  return new Map([...counts].sort(([a], [b]) => a.localeCompare(b)));
}

// What breaks the order: imports upwards, and cycles whose files lie in more than one folder.
export function layer_faults(graph) {
  const faults = [];
  for (const [file, imports] of graph) {
    const from = folder_of(file);
    if (!level_of.has(from)) faults.push(`${file}: folder ${from} has no level`);
    for (const target of imports) {
      const to = folder_of(target);
      if (level_of.get(to) > level_of.get(from)) faults.push(`upward import: ${file} -> ${target}`);
    }
  }
  for (const component of cycles(graph)) {
    const folders = new Set(component.map(folder_of));
    if (folders.size > 1) faults.push(`cycle across ${[...folders].join(', ')}: ${component.sort().join(', ')}`);
  }
  // Two folders of one level may not each import the other, even without a cycle of files.
  for (const folders of LEVELS) {
    for (const a of folders) {
      for (const b of folders) {
        if (a < b && [...graph].some(([f, i]) => folder_of(f) === a && i.some((t) => folder_of(t) === b))
          && [...graph].some(([f, i]) => folder_of(f) === b && i.some((t) => folder_of(t) === a))) {
          faults.push(`folders ${a} and ${b} import each other`);
        }
      }
    }
  }
  return faults;
}

describe('the page modules layers', () => {
  test('no import runs upwards and no cycle spans two folders', async (t) => {
    const graph = await import_graph();
    assert.ok(graph.size > 50, `only ${graph.size} modules read`);
    t.diagnostic(`imports between folders: ${[...folder_counts(graph)].map(([k, v]) => `${k}: ${v}`).join('; ')}`);
    assert.deepEqual(layer_faults(graph), []);
  });

  // The checks themselves, on small graphs, so that a check that passes everything is caught.
  const cases = [
    { name: 'downward imports pass', graph: { 'ui/src/vault/a.js': ['ui/src/frame/b.js'], 'ui/src/main.js': ['ui/src/vault/a.js'] }, faults: 0 },
    { name: 'an upward import fails', graph: { 'ui/src/frame/b.js': ['ui/src/vault/a.js'], 'ui/src/vault/a.js': [] }, faults: 1 },
    { name: 'a cycle inside one folder passes', graph: { 'ui/src/vault/a.js': ['ui/src/vault/b.js'], 'ui/src/vault/b.js': ['ui/src/vault/a.js'] }, faults: 0 },
    {
      name: 'a cycle between the two folders of one level fails',
      graph: { 'ui/src/items/a.js': ['ui/src/dialogs/b.js'], 'ui/src/dialogs/b.js': ['ui/src/items/a.js'] },
      faults: 2,
    },
    { name: 'a folder with no level fails', graph: { 'ui/src/misc/a.js': [] }, faults: 1 },
  ];
  for (const c of cases) {
    test(`the check: ${c.name}`, () => {
      assert.equal(layer_faults(new Map(Object.entries(c.graph))).length, c.faults);
    });
  }
});
