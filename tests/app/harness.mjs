// Runs the real program under a private X server and session bus, and drives it through its test-only
// control switch (--test-control): page scripts in, answers out, one JSON line each.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { randomUUID } from 'node:crypto';
import { fileURLToPath } from 'node:url';

const run = promisify(execFile);
export const root = resolve(fileURLToPath(import.meta.url), '../../..');
const buildType = process.env.QUORIX_BUILD || 'release';
export const programPath = join(root, 'build', buildType, 'src', 'host', 'quorix');
export const programBuilt = existsSync(programPath);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(check, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Removes a folder a program used. Its web processes outlive a killed program by a moment and may still write
// into it (page storage, caches) while it is removed, so a folder that fills again is removed again.
function removeUsedFolder(path) {
  rmSync(path, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
}

// An X server and a session bus that live for one test file. `env` holds what a client needs to reach them.
// With `windowManager`, openbox manages the display's windows, so minimising, focus and dialogs behave as on
// a desktop; without it focus follows the pointer and nothing can be minimised. The display ends itself after
// `lifetimeSecs` should its owner die without stopping it.
// Test files run side by side, so the X server picks its own free display number and reports it (-displayfd):
// two servers started at once can never be given the same one. Each display has its own runtime folder too,
// where the program keeps its page cache, so two programs never share one.
// A display whose manager never takes the screen is stopped and started afresh once; what went wrong the first
// time goes to the test's error output.
export async function startDisplay(options = {}) {
  try {
    return await startDisplayOnce(options);
  } catch (error) {
    if (!options.windowManager) throw error;
    console.error(`# a display is started again: ${error.message}`);
    return startDisplayOnce(options);
  }
}

async function startDisplayOnce({ windowManager = false, lifetimeSecs = 600 } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'quorix-app-'));
  const envFile = join(dir, 'env');
  const displayFile = join(dir, 'display');
  // The manager's own output and, should it end, its exit status stay in the display's folder: a manager that
  // never took the screen is then reported with what it said.
  const wmLog = join(dir, 'openbox.log');
  const wmExit = join(dir, 'openbox.exit');
  const wm = windowManager ? `(openbox --sm-disable >"${wmLog}" 2>&1; echo $? >"${wmExit}") & ` : '';
  const session = `${wm}env > "${envFile}.tmp" && mv "${envFile}.tmp" "${envFile}" && exec sleep ${lifetimeSecs}`;
  const child = spawn('sh', ['-c', `Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"${displayFile}" 2>/dev/null &
    xvfb=$!
    until grep -q . "${displayFile}"; do kill -0 $xvfb 2>/dev/null || exit 1; sleep 0.05; done
    DISPLAY=":$(cat "${displayFile}")" XDG_RUNTIME_DIR="${dir}" dbus-run-session -- sh -c '${session}'
    kill $xvfb`], { detached: true, stdio: 'ignore' });
  const text = await waitFor(() => existsSync(envFile) && readFileSync(envFile, 'utf8'), 60000, 'the X server');
  const env = {};
  for (const line of text.split('\n')) {
    const eq = line.indexOf('=');
    const key = line.slice(0, eq);
    if (['DISPLAY', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR'].includes(key)) env[key] = line.slice(eq + 1);
  }
  const stop = () => {
    try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
    removeUsedFolder(dir);
  };
  const exec = async (cmd, args) => {
    const { stdout } = await run(cmd, args, { env: { ...process.env, ...env }, timeout: 10000 });
    return stdout;
  };
  if (windowManager) {
    // A window mapped before the manager has taken the screen would stay unmanaged. On a busy machine the
    // manager can take as long as the X server to come up.
    const said = () => (existsSync(wmLog) ? readFileSync(wmLog, 'utf8').slice(-2000) : '');
    await waitFor(async () => {
      if (existsSync(wmExit)) throw new Error(`the window manager ended (status ${readFileSync(wmExit, 'utf8').trim()})`);
      return /window id #/.test(await exec('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']));
    }, 60000, 'the window manager').catch((error) => {
      const message = `${error.message}; openbox said: ${said() || 'nothing'}`;
      stop();
      throw new Error(message);
    });
  }
  return { env, dir, exec, stop };
}

// One run of the program. `appdata` names the folder that holds the data folder (APPDATA); `args` and `env`
// are added to the program's command line and environment.
export function startProgram(display, appdata, { args = [], env = {} } = {}) {
  const child = spawn(programPath, ['--test-control', ...args], {
    env: {
      ...process.env, ...display.env, APPDATA: appdata, NO_AT_BRIDGE: '1', WEBKIT_DISABLE_DMABUF_RENDERER: '1', ...env,
    },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  const pending = new Map();
  const events = [];
  let nextId = 1;
  let buffer = '';
  let logText = '';
  const exited = new Promise((resolveExit) => child.on('exit', (code, signal) => resolveExit({ code, signal })));
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    let nl;
    while ((nl = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      if (!line.startsWith('QUORIX-TEST ')) { logText += line + '\n'; continue; }
      const msg = JSON.parse(line.slice('QUORIX-TEST '.length));
      if (msg.event) events.push(msg);
      else if (pending.has(msg.id)) { pending.get(msg.id)(msg); pending.delete(msg.id); }
    }
  });
  child.stderr.resume();
  child.stdin.on('error', () => {});

  const request = (payload, timeoutMs = 10000) => new Promise((resolveReq, rejectReq) => {
    const id = nextId++;
    const timer = setTimeout(() => { pending.delete(id); rejectReq(new Error(`no answer to ${JSON.stringify(payload)}`)); }, timeoutMs);
    pending.set(id, (msg) => { clearTimeout(timer); resolveReq(msg); });
    child.stdin.write(JSON.stringify({ id, ...payload }) + '\n');
  });

  return {
    child,
    appdata,
    events,
    get log() { return logText; },
    // Resolves when the page has finished loading `count` times. A first load on a busy or two-core machine
    // (the web process starting, the bundle compiled) can take far longer than on a quiet one.
    loaded(count = 1, timeoutMs = 60000) {
      return waitFor(() => events.filter((e) => e.event === 'loaded').length >= count, timeoutMs, 'the page');
    },
    // Runs an async function body in the page; answers its value or throws the page's error.
    async js(body, timeoutMs) {
      const msg = await request({ js: body }, timeoutMs);
      if (!msg.ok) throw new Error(msg.value);
      return msg.value;
    },
    // Calls the page bridge's invoke; answers {ok, value} with the resolved value or the rejection.
    async invoke(cmd, args) {
      return this.js(`try { return { ok: true, value: await window.__QUORIX__.invoke(${JSON.stringify(cmd)}, ${JSON.stringify(args ?? {})}) }; }
        catch (e) { return { ok: false, value: e }; }`);
    },
    // The same call for a test that only goes on when the core said yes: answers the value, or
    // throws with the core's answer in the message.
    async expectOk(cmd, args) {
      const answer = await this.invoke(cmd, args);
      if (!answer.ok) throw new Error(`${cmd}: ${JSON.stringify(answer.value)}`);
      return answer.value;
    },
    async op(name) { return request({ op: name }); },
    // Runs one of the core's commands in the program directly, not through the page; answers {ok, value}.
    async command(cmd, args = {}, timeoutMs) {
      const msg = await request({ op: 'command', cmd, args }, timeoutMs);
      return { ok: msg.ok, value: msg.value };
    },
    // Waits until a page script answers a truthy value, and answers that value.
    until(body, what, timeoutMs = 15000) { return waitFor(() => this.js(body), timeoutMs, what); },
    // Whether the element a selector finds is drawn: present, inside nothing hidden, and given a box.
    shown(selector) {
      return this.js(`const e = document.querySelector(${JSON.stringify(selector)});
        return e !== null && e.closest('.hidden') === null && e.getClientRects().length > 0`);
    },
    // What went wrong in the page so far (errors, rejections, refused loads, console errors).
    problems() { return this.js('return window.__QUORIX_TEST_PROBLEMS__'); },
    // Waits for the process to end; kills it when it has not ended in time.
    async exit(timeoutMs = 10000) {
      const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
      const result = await exited;
      clearTimeout(timer);
      return result;
    },
    kill() { if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL'); return exited; },
  };
}

// One X server, one scratch folder and one program at a time for a suite, set up and torn down with the
// suite's own before/after. A test that fails midway never leaves its program running for the next one (a
// second start would only hand over to it).
export function programSuite({ before, after, windowManager = false }) {
  const suite = { display: null, scratch: null };
  const running = new Set();
  before(async () => {
    suite.display = await startDisplay({ windowManager });
    suite.scratch = mkdtempSync(join(tmpdir(), 'quorix-data-'));
  });
  after(async () => {
    for (const p of running) await p.kill();
    suite.display?.stop();
    if (suite.scratch) removeUsedFolder(suite.scratch);
  });
  // A new data folder under the scratch folder.
  suite.freshData = (name = 'run') => mkdtempSync(join(suite.scratch, `${name}-`));
  // Starts the program on `appdata` (a fresh folder when absent) and waits for its page; `options` as for
  // startProgram. With a test `t` the program ends with that test, else with the suite.
  suite.launch = async (t, appdata = suite.freshData(), options = {}) => {
    for (const earlier of running) await earlier.kill();
    const p = startProgram(suite.display, appdata, options);
    running.add(p);
    p.child.on('exit', () => running.delete(p));
    if (typeof t?.after === 'function') t.after(() => p.kill());
    await p.loaded();
    return p;
  };
  suite.quitFromTray = async (p) => {
    await clickTray(suite.display, (await trayItems(suite.display)).Quit);
    return p.exit();
  };
  return suite;
}

// The tray menu as exported over D-Bus: label -> item id.
export async function trayItems(display) {
  const out = await display.exec('gdbus', ['call', '--session', '--dest', 'com.quorix.app', '--object-path',
    '/org/ayatana/NotificationItem/quorix/Menu', '--method', 'com.canonical.dbusmenu.GetLayout', '--', '0', '-1', '["label"]']);
  const items = {};
  for (const m of out.matchAll(/\((\d+), \{'label': <'([^']*)'>\}/g)) {
    if (m[1] !== '0') items[m[2]] = Number(m[1]);  // 0 is the menu's root
  }
  return items;
}

export async function clickTray(display, id) {
  await display.exec('gdbus', ['call', '--session', '--dest', 'com.quorix.app', '--object-path',
    '/org/ayatana/NotificationItem/quorix/Menu', '--method', 'com.canonical.dbusmenu.Event', '--', String(id), 'clicked',
    '<int32 0>', '0']);
}

// Picks `path` in the program's native file dialog titled `title`, typed as a person would: an open dialog
// takes it in its location field (ctrl+l), a save dialog over the proposed name in its name field (ctrl+a).
// The chooser completes the typed name while it reads the folder; a Return during that is taken by the
// completion, so Return is pressed until the chooser has closed.
export async function chooseFileInDialog(display, title, path, { saving = false } = {}) {
  const openChooser = async () => (await display.exec('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])
    .catch(() => '')).trim().split('\n')[0];
  const chooser = await waitFor(openChooser, 10000, `the dialog ${title}`);
  await display.exec('xdotool', ['windowfocus', '--sync', chooser, 'key', saving ? 'ctrl+a' : 'ctrl+l']);
  await display.exec('xdotool', ['type', '--delay', '20', path]);
  for (let tries = 0; tries < 10 && await openChooser(); tries += 1) {
    await display.exec('xdotool', ['key', 'Return']);
    await waitFor(async () => !(await openChooser()), 1000, 'the dialog to close').catch(() => {});
  }
}

// Mapped top-level windows: id, name, size and whether they bypass the window manager (popup menus do).
export async function viewableWindows(display) {
  const tree = await display.exec('xwininfo', ['-root', '-children']);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => m[1]);
  const windows = [];
  for (const id of ids) {
    const info = await display.exec('xwininfo', ['-id', id]);
    if (!/Map State: IsViewable/.test(info)) continue;
    windows.push({
      id,
      name: (info.match(/xwininfo: Window id: \S+ "(.*)"/) || [])[1] ?? null,
      width: Number(info.match(/Width: (\d+)/)[1]),
      height: Number(info.match(/Height: (\d+)/)[1]),
      popup: /Override Redirect State: yes/.test(info),
    });
  }
  return windows;
}

// The program's web processes: its children that run WebKitWebProcess.
export async function webProcesses(pid) {
  const { stdout } = await run('ps', ['--ppid', String(pid), '-o', 'pid=,args=']).catch(() => ({ stdout: '' }));
  return stdout.split('\n').map((line) => line.trim().split(/\s+/))
    .filter(([, program]) => program?.endsWith('/WebKitWebProcess')).map(([child]) => Number(child));
}

// A login as an export holds it, for `import_vault`: many logins come into a vault with one save that way,
// where adding them one by one saves (and derives a key) each time.
export const exportedLogin = (login, position) => ({
  id: randomUUID(), folder_id: null, title: login.title, username: login.username ?? '', password: login.password ?? '',
  url: '', notes: '', tags: [], custom_fields: [], icon: 'key', favorite: false, created_at: '2026-01-01T00:00:00Z',
  updated_at: '2026-01-01T00:00:00Z', last_used_at: null, position,
});

export { sleep, waitFor };
