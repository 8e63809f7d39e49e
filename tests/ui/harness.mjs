// Browser test harness: the real page (bundled from ui/src) served from 127.0.0.1 under the
// program's content policy, Debian's Chromium through playwright-core, and the real core
// through the command driver behind a test double of the host object.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import * as esbuild from 'esbuild';
import { chromium } from 'playwright-core';
import { bundle_options, FONT_STYLE_SHEET, font_files, font_style_sheet, pdf_library_files } from '../../scripts/build-ui.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// Another build of the driver (a sanitizer build, say) can be named through the environment.
export const DRIVER = process.env.QUORIX_COMMAND_DRIVER
  ?? path.join(root, 'build/release/tests/tools/command-driver/command-driver');
export const CHROMIUM = '/usr/bin/chromium';

// Without a built driver the tests that need the core are skipped, not failed.
export function driver_missing_reason() {
  return fs.existsSync(DRIVER)
    ? null
    : `command driver not built (${path.relative(root, DRIVER)}); tests that need the core are skipped`;
}

// The policy the program serves the page with (own scripts only, nothing inline), read from the
// program's configuration so that the page is tested under the very policy it ships with.
function program_content_policy() {
  const source = fs.readFileSync(path.join(root, 'config/application_config.hpp'), 'utf8');
  const declaration = source.match(/kContentSecurityPolicy\s*=((?:\s*"[^"]*")+)\s*;/);
  if (!declaration) throw new Error('no kContentSecurityPolicy in config/application_config.hpp');
  return [...declaration[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');
}
export const CONTENT_POLICY = program_content_policy();

// ---- the bundle ----

// Builds the page's script into a temp folder. extra_dictionaries maps a language code to a
// dictionary file that is compiled in beside the real ones (a partial one, to show fallbacks).
export async function build_bundle({ extra_dictionaries = {} } = {}) {
  const outdir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-bundle-'));
  const outfile = path.join(outdir, 'app.js');
  const plugins = [];
  if (Object.keys(extra_dictionaries).length > 0) {
    plugins.push({
      name: 'extra-dictionaries',
      setup(build) {
        build.onResolve({ filter: /\/dictionaries\.js$/ }, (args) => ({
          path: path.resolve(args.resolveDir, args.path), namespace: 'dictionaries',
        }));
        build.onLoad({ filter: /.*/, namespace: 'dictionaries' }, (args) => {
          const real = fs.readFileSync(args.path, 'utf8');
          const imports = Object.entries(extra_dictionaries)
            .map(([code, file]) => `import ${code}_extra from ${JSON.stringify(file)} with { type: 'json' };`)
            .join('\n');
          const names = Object.keys(extra_dictionaries).map((c) => `${c}: ${c}_extra`).join(', ');
          return {
            contents: real.replace(/export const DICTIONARIES = Object\.freeze\(\{ (.*) \}\);/,
              `${imports}\nexport const DICTIONARIES = Object.freeze({ $1, ${names} });`),
            resolveDir: path.dirname(args.path),
            loader: 'js',
          };
        });
      },
    });
  }
  await esbuild.build(bundle_options({ outfile, plugins, logLevel: 'error' }));
  return outfile;
}

// ---- the static server ----

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json; charset=utf-8', '.woff2': 'font/woff2',
  '.mp4': 'video/mp4' };

// Serves index.html, the style sheet and the credits clip from ui/, the fonts and the PDF library
// from the packages the build copies them from, and the unbundled modules under src/ and i18n/. The page's script
// is the given bundle; without one it is the unbundled modules, so a test can reach the very
// module instances the page runs on (import('/src/frame/state.js')). With cache set, the browser may keep
// the files between navigations of one context: each new document still builds its own module map,
// only the bytes are not fetched and compiled again.
// An empty document of the page's own origin: a page waits on it between two tests, where the last test's
// document is gone and the next one's storage can be set before any of its scripts runs.
const BLANK_PATH = '/blank.html';
function blank_document() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-blank-')), 'blank.html');
  // With an icon of its own, as the page has: the browser asks for no /favicon.ico, whose 404 would be an error.
  fs.writeFileSync(file, '<!DOCTYPE html><meta charset="utf-8"><link rel="icon" href="data:,"><title>between tests</title>\n');
  return file;
}

export async function start_server(bundle_file = null, { cache = false } = {}) {
  let script = bundle_file;
  if (!script) {
    script = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-entry-')), 'app.js');
    fs.writeFileSync(script, "import '../src/main.js';\n");
  }
  const files = new Map([
    ['/', path.join(root, 'ui/index.html')],
    ['/index.html', path.join(root, 'ui/index.html')],
    ['/assets/app.css', path.join(root, 'ui/assets/app.css')],
    ['/assets/app.js', script],
    ...[...font_files()].map(([name, source]) => [`/assets/fonts/${name}`, source]),
    ...[...pdf_library_files()].map(([name, source]) => [`/assets/pdfjs/${name}`, source]),
    ['/assets/miraq.mp4', path.join(root, 'ui/assets/miraq.mp4')],
    [BLANK_PATH, blank_document()],
  ]);
  const fonts_css = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-fonts-')), FONT_STYLE_SHEET);
  fs.writeFileSync(fonts_css, font_style_sheet());
  files.set(`/assets/fonts/${FONT_STYLE_SHEET}`, fonts_css);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = files.get(url.pathname);
    if (!file && /^\/(src|i18n)\/(\w+\/)*[\w.-]+\.(js|json)$/.test(url.pathname)) {
      file = path.join(root, 'ui', url.pathname);
    }
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Content-Security-Policy': CONTENT_POLICY,
      'Cache-Control': cache ? 'max-age=3600' : 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    blank_url: `http://127.0.0.1:${port}${BLANK_PATH}`,
    close: () => new Promise((r) => server.close(r)),
  };
}

// ---- the core ----

// One command driver process with its own data folder; calls are answered in order.
export class CoreDriver {
  constructor() {
    this.data_dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-data-'));
    this.proc = spawn(DRIVER, [], {
      env: { ...process.env, APPDATA: this.data_dir },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.pending = [];
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr += d; });
    readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
      const waiter = this.pending.shift();
      if (waiter) waiter.resolve(line);
    });
    this.proc.on('exit', () => {
      for (const w of this.pending.splice(0)) w.reject(new Error(`command driver exited: ${this.stderr}`));
    });
  }

  // The raw answer line parsed: { ok } or { err }.
  async raw(cmd, args = {}) {
    if (this.proc.exitCode !== null) throw new Error('command driver is not running');
    const line = await new Promise((resolve, reject) => {
      this.pending.push({ resolve, reject });
      this.proc.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    });
    return JSON.parse(line);
  }

  async call(cmd, args = {}) {
    const answer = await this.raw(cmd, args);
    if ('err' in answer) throw new Error(answer.err);
    return answer.ok;
  }

  async stop() {
    if (this.proc.exitCode === null) {
      this.proc.stdin.end();
      const exited = new Promise((r) => this.proc.once('exit', r));
      const timer = setTimeout(() => this.proc.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(timer);
    }
    fs.rmSync(this.data_dir, { recursive: true, force: true });
  }
}

// Every save runs the vault's full key derivation, so a seed of many items costs one derivation per
// item. A prepare wrapped here runs once, in the first core that asks for it; that core's data folder
// is kept, and each later core gets a copy, opened with a single unlock. The first run's answer (the
// ids it added) is answered again, as the copy holds the very same items. For tests that read or
// change a seeded vault, not for tests about how a vault comes to be.
const kept_folders = new Set();
process.on('exit', () => {
  for (const folder of kept_folders) fs.rmSync(folder, { recursive: true, force: true });
});

export function reused_vault(password, prepare) {
  let kept = null;
  return async (core) => {
    if (!kept) {
      const building = (async () => {
        const answer = await prepare(core);
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorix-ui-kept-'));
        kept_folders.add(folder);
        fs.cpSync(core.data_dir, folder, { recursive: true });
        return { folder, answer };
      })();
      kept = building;
      building.catch(() => { if (kept === building) kept = null; });
      return structuredClone((await building).answer);
    }
    const { folder, answer } = await kept;
    fs.cpSync(folder, core.data_dir, { recursive: true });
    await core.call('unlock', { request: { password } });
    return structuredClone(answer);
  };
}

// ---- the browser ----

export async function launch_browser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'],
  });
}

// The host object as the program injects it, with the core behind invoke and every dialog,
// clipboard and URL-opener call recorded. Runs before any page script.
function install_host_double() {
  const listeners = new Map();
  // dialog_answers: what the next dialogs answer; with hold_dialogs set, a dialog stays open
  // until the test calls answer_dialog.
  const record = {
    dialogs: [], clipboard: [], urls: [], clipboard_text: null, dialog_answers: [], hold_dialogs: false, stored_data_cleared: 0,
  };
  const held = [];
  const dialog = (kind) => async (options) => {
    record.dialogs.push({ kind, options });
    if (record.hold_dialogs) return new Promise((resolve) => held.push(resolve));
    return record.dialog_answers.shift() ?? null;
  };
  globalThis.__QUORIX__ = {
    async invoke(cmd, args) {
      // The program removes the page's stored data itself, as the engine's own clearing does here.
      if (cmd === 'host:webview|clear_all_browsing_data') {
        record.stored_data_cleared += 1;
        localStorage.clear();
        return null;
      }
      const answer = JSON.parse(await globalThis.__quorixTestInvoke(cmd, JSON.stringify(args ?? {})));
      if ('err' in answer) throw answer.err;  // the program rejects with the text itself
      return answer.ok;
    },
    listen(event, cb) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(cb);
      return () => listeners.get(event).delete(cb);
    },
    dialog: { open: dialog('open'), save: dialog('save') },
    clipboard: {
      async writeText(text) { record.clipboard.push({ op: 'write', text }); record.clipboard_text = text; },
      async clear() { record.clipboard.push({ op: 'clear' }); record.clipboard_text = ''; },
    },
    opener: {
      async openUrl(url) { record.urls.push(url); },
    },
  };
  // What a test reads and drives from outside the page.
  globalThis.__quorixTest = {
    record,
    emit(event, payload) {
      for (const cb of listeners.get(event) ?? []) cb({ event, id: 0, payload });
      return (listeners.get(event) ?? new Set()).size;
    },
    answer_dialog(answer) {
      held.shift()?.(answer);
    },
  };
}

// A fresh context (fresh storage) and page, wired to the core when one is given. timezone names
// the page's time zone (an IANA name such as 'Europe/Berlin'); without it the machine's applies.
// Answers { page, invocations, problems } where problems collects console errors, page
// errors and policy violations, which every test expects to stay empty.
export async function open_page(browser, server, { core = null, locale = 'en-US', storage = {}, clock = false, timezone = null } = {}) {
  const context = await browser.newContext({ locale, ...(timezone ? { timezoneId: timezone } : {}) });
  const invocations = [];
  const problems = [];
  await context.exposeFunction('__quorixTestInvoke', async (cmd, args_json) => {
    const args = JSON.parse(args_json);
    invocations.push({ cmd, args });
    if (!core) return JSON.stringify({ err: 'no core in this test' });
    return JSON.stringify(await core.raw(cmd, args));
  });
  await context.addInitScript(install_host_double);
  if (Object.keys(storage).length > 0) {
    await context.addInitScript((entries) => {
      if (sessionStorage.getItem('__quorix_seeded')) return;
      sessionStorage.setItem('__quorix_seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, storage);
  }
  const page = await context.newPage();
  if (clock) await page.clock.install();
  page.on('console', (msg) => { if (msg.type() === 'error') problems.push(`console: ${msg.text()}`); });
  page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  await page.goto(server.url);
  return { context, page, invocations, problems };
}

// Waits until start-up has chosen and shown a screen other than the markup's unlock screen,
// or until it has settled on the unlock screen.
export async function shown_screen(page) {
  return page.evaluate(() => ['onboarding-screen', 'setup-screen', 'unlock-screen', 'vault-screen']
    .filter((id) => !document.getElementById(id).classList.contains('hidden')));
}

// A context whose one page serves test after test: a new context starts a new renderer, which fetches and
// compiles every module of the page again, and costs a test more processor time than most tests themselves
// need; a new document in the same page finds the files in the cache and their compiled code in the renderer. Each test still gets a document of its own, loaded after the last one was left for an empty one,
// with local and session storage emptied and then set as the test asks; the calls of its page reach only
// its own core, and what it added to the page (listeners, routes, a viewport size, the mouse) is taken
// back when it ends. A fake clock, a time zone or a language other than the default belong to a whole
// context, so a test that asks for one gets a context of its own (open_page).
async function open_reused_page(browser, server) {
  const context = await browser.newContext({ locale: 'en-US' });
  const reused = { context, page: null, run: null, runs: 0 };
  await context.exposeBinding('__quorixTestInvoke', async ({ page }, cmd, args_json) => {
    const { run } = reused;
    // A call from any document but the running test's own is refused and counted against the test.
    if (!run || page.url() !== run.url) {
      const text = `${cmd} called from ${page.url()}, not from the running test's page`;
      run?.problems.push(text);
      return JSON.stringify({ err: text });
    }
    const args = JSON.parse(args_json);
    run.invocations.push({ cmd, args });
    if (!run.core) return JSON.stringify({ err: 'no core in this test' });
    return JSON.stringify(await run.core.raw(cmd, args));
  });
  await context.addInitScript(install_host_double);
  const page = await context.newPage();
  page.on('console', (msg) => { if (msg.type() === 'error') reused.run?.problems.push(`console: ${msg.text()}`); });
  page.on('pageerror', (err) => reused.run?.problems.push(`page error: ${err.message}`));
  await page.goto(server.blank_url);
  reused.page = page;
  reused.viewport = page.viewportSize();
  return reused;
}

// Loads the page for one test in the reused page, which waits on the empty document.
async function start_reused_run(reused, server, { core, storage }) {
  const { page } = reused;
  const left = await page.evaluate((entries) => {
    localStorage.clear();
    sessionStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    return localStorage.length;
  }, storage);
  assert.equal(left, Object.keys(storage).length, 'local storage holds only what this test put in');
  reused.runs += 1;
  const run = {
    core, invocations: [], problems: [], url: `${server.url}?run=${reused.runs}`,
    listeners: new Map(page.eventNames().map((event) => [event, page.listeners(event)])),
  };
  reused.run = run;
  await page.goto(run.url);
  return { context: reused.context, page, invocations: run.invocations, problems: run.problems };
}

// Leaves the test's document for the empty one and takes back what the test changed on the page.
async function end_reused_run(reused, server) {
  const { page, run } = reused;
  await page.goto(server.blank_url);
  reused.run = null;
  for (const other of reused.context.pages()) if (other !== page) await other.close();
  for (const event of page.eventNames()) {
    const kept = run.listeners.get(event) ?? [];
    for (const listener of page.listeners(event)) if (!kept.includes(listener)) page.off(event, listener);
  }
  await page.unrouteAll({ behavior: 'wait' });
  const viewport = page.viewportSize();
  if (viewport.width !== reused.viewport.width || viewport.height !== reused.viewport.height) {
    await page.setViewportSize(reused.viewport);
  }
  // Off the page, as in a new context: the next document has nothing under the pointer.
  await page.mouse.move(-1, -1);
}

// One browser and one server for a test file; with_page gives each test its own document (in the file's
// reused page, or in a context of its own when it needs one), its own core when it needs one, and checks that
// nothing went wrong in the page. After a failed test the reused page is closed, not reused.
export function page_suite({ before, after, bundle_options: build = null }) {
  let browser;
  let server;
  let reused = null;
  before(async () => {
    server = await start_server(build ? await build_bundle(build) : null, { cache: true });
    browser = await launch_browser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
  return async function with_page(t, { core: needs_core = false, prepare, ...options }, body) {
    const missing = needs_core ? await driver_missing_reason() : null;
    if (missing) {
      t.skip(missing);
      return;
    }
    const { locale = 'en-US', clock = false, timezone = null, storage = {} } = options;
    const own_context = clock || timezone !== null || locale !== 'en-US';
    const core = needs_core ? new CoreDriver() : null;
    let opened;
    let passed = false;
    try {
      if (core && prepare) await prepare(core);
      if (own_context) {
        opened = await open_page(browser, server, { ...options, core });
      } else {
        reused ??= await open_reused_page(browser, server);
        opened = await start_reused_run(reused, server, { core, storage });
      }
      await body({ ...opened, core });
      assert.deepEqual(opened.problems, []);
      passed = true;
    } finally {
      if (own_context) {
        await opened?.context.close();
      } else if (reused) {
        const ended = passed && opened && await end_reused_run(reused, server).then(() => true, () => false);
        if (!ended) {
          const closing = reused.context.close();
          reused = null;
          await closing;
        }
      }
      await core?.stop();
    }
  };
}

export const wait_for_screen = (page, id) =>
  page.waitForFunction((screen) => !document.getElementById(screen).classList.contains('hidden'), id);

// Waits, bounded, for a condition checked outside the page (the recorded invocations, the core's
// store), or in the page by an async check (waitForFunction takes the promise such a check returns
// for a true value and returns at once): one that never comes fails the test instead of hanging the run.
export async function until(check, timeout_ms = 10000) {
  const end = Date.now() + timeout_ms;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`condition not met within ${timeout_ms} ms: ${check}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// The box of what a locator finds, once it has one: a list redrawn in the next frame replaces its rows, and a
// row looked up while that happens is gone before it is measured.
export async function drawn_box(locator, timeout_ms = 10000) {
  let box = null;
  await until(async () => (box = await locator.boundingBox()) !== null, timeout_ms);
  return box;
}
