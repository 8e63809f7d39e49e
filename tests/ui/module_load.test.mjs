// Every module of the page can be the first one imported: its load needs nothing that a module
// importing it must have finished first. Each is imported alone, unbundled, into a fresh page
// (the real markup and the host double, no page script of its own), as the browser itself resolves it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch_browser, open_page, root, start_server } from './harness.mjs';

function source_modules(dir = path.join(root, 'ui/src')) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return source_modules(full);
    return entry.name.endsWith('.js') ? [full] : [];
  });
}

// main.js starts the page when it loads; every other module only defines and registers.
const MODULES = source_modules()
  .map((file) => `/${path.relative(path.join(root, 'ui'), file).split(path.sep).join('/')}`)
  .filter((url) => url !== '/src/main.js')
  .sort();

describe('each module imported first', () => {
  let browser;
  let server;
  before(async () => {
    const empty_script = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-no-script-')), 'app.js');
    fs.writeFileSync(empty_script, '');
    server = await start_server(empty_script, { cache: true });
    browser = await launch_browser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('loads without an error', async () => {
    assert.ok(MODULES.length > 50, `only ${MODULES.length} modules found`);
    const { context, page: first_page } = await open_page(browser, server);
    const failures = [];
    const waiting = [...MODULES];
    // A few pages take turns; each navigation starts a new document with its own module map.
    const work = async (page) => {
      const problems = [];
      page.on('console', (msg) => { if (msg.type() === 'error') problems.push(`console: ${msg.text()}`); });
      page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
      for (let module = waiting.shift(); module; module = waiting.shift()) {
        await page.goto(server.url, { waitUntil: 'domcontentloaded' });
        const error = await page.evaluate(async (url) => {
          try {
            await import(url);
            return null;
          } catch (e) {
            return String(e?.message ?? e);
          }
        }, module);
        if (error) failures.push(`${module}: ${error}`);
        failures.push(...problems.splice(0).map((problem) => `${module}: ${problem}`));
      }
    };
    try {
      const pages = [first_page, ...await Promise.all([1, 2, 3].map(() => context.newPage()))];
      await Promise.all(pages.map(work));
    } finally {
      await context.close();
    }
    assert.deepEqual(failures.sort(), []);
  });
});
