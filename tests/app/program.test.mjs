// The real program under Xvfb: window, page bridge, permission refusals, key and menu suppression, tray,
// closing, and page storage across restarts. Real input comes from xdotool, the tray is clicked over D-Bus.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import {
  programBuilt, programSuite, startProgram, trayItems, clickTray, viewableWindows, sleep, waitFor, webProcesses,
} from './harness.mjs';

describe('the program', { skip: programBuilt ? false : 'the program is not built', timeout: 170000 }, () => {
  const suite = programSuite({ before, after });
  const { launch, quitFromTray, freshData } = suite;

  describe('one running program', () => {
    let p;
    before(async (t) => { p = await launch(t); });
    after(() => p?.kill());

    test('opens the window main at 800x600 titled Quorix', async () => {
      const windows = (await viewableWindows(suite.display)).filter((w) => !w.popup);
      assert.deepEqual(windows.map(({ name, width, height }) => ({ name, width, height })),
        [{ name: 'Quorix', width: 800, height: 600 }]);
      assert.deepEqual(await p.js('return [location.href, innerWidth, innerHeight]'),
        ['quorix://app/index.html', 800, 600]);
    });

    test('answers get_app_version from the page', async () => {
      assert.deepEqual(await p.invoke('get_app_version'), { ok: true, value: { name: 'Quorix', version: '0.1.0' } });
    });

    test('answers an unknown command with its not-found text', async () => {
      assert.deepEqual(await p.invoke('no_such_command', { a: 1 }), { ok: false, value: 'Command no_such_command not found' });
    });

    test('refuses host operations outside the grant with the exact texts', async () => {
      const cases = [
        ['host:window|minimize', {}, 'Command host:window|minimize not allowed by ACL'],
        ['host:window|set_title', { title: 'x' }, 'Command host:window|set_title not allowed by ACL'],
        ['host:clipboard|read_text', {}, 'Command host:clipboard|read_text not allowed by ACL'],
        ['host:opener|open_path', { path: '/etc/passwd' }, 'Command host:opener|open_path not allowed by ACL'],
        ['host:shell|execute', { program: 'sh' }, 'Command host:shell|execute not allowed by ACL'],
        ['host:no_module|anything', {}, 'Command host:no_module|anything not allowed by ACL'],
        ['host:opener|open_url', { url: 'sms:123' }, 'Not allowed to open url sms:123'],
        ['host:opener|open_url', { url: 'FILE:///etc/passwd' }, 'Not allowed to open url FILE:///etc/passwd'],
        ['host:opener|open_url', { url: 'file:///etc/passwd' }, 'Not allowed to open url file:///etc/passwd'],
        ['host:opener|open_url', { url: 'https://example.com/', with: 'firefox' },
          'Not allowed to open url https://example.com/ with firefox'],
        ['host:shell|open', { path: '/etc/passwd' }, 'Not allowed to open /etc/passwd'],
        ['host:app|bundle_type', {}, 'host:app|bundle_type is not supported on this platform'],
      ];
      for (const [cmd, args, text] of cases) {
        assert.deepEqual(await p.invoke(cmd, args), { ok: false, value: text }, cmd);
      }
      assert.equal(await p.js('return document.title'), 'Quorix', 'the window kept its title');
    });

    test('runs the granted host operations it is asked for', async () => {
      const cases = [
        ['host:window|is_maximized', {}, false],
        ['host:window|title', {}, 'Quorix'],
        ['host:window|inner_size', {}, { width: 800, height: 600 }],
        ['host:window|get_all_windows', {}, ['main']],
        ['host:app|name', {}, 'Quorix'],
        ['host:app|version', {}, '0.1.0'],
        ['host:path|join', { paths: ['/a', 'b/../c', 'd.txt'] }, '/a/c/d.txt'],
        ['host:clipboard|write_text', { text: 'copied' }, null],
        ['host:clipboard|clear', {}, null],
        ['host:log|log', { level: 'info', message: 'from the page' }, null],
      ];
      for (const [cmd, args, value] of cases) {
        assert.deepEqual(await p.invoke(cmd, args), { ok: true, value }, cmd);
      }
      // The page's data folder is the vault's: one rule names both.
      assert.deepEqual(await p.invoke('host:path|resolve_directory', { directory: 'appData' }), {
        ok: true, value: join(p.appdata, 'com.quorix.app'),
      });
      assert.match(p.log, /\]\[webview\]\[INFO\] from the page\n/);
    });

    test('refuses calls that do not come through the injected bridge', async () => {
      // A refusal rejects the message's promise with the refusal's text.
      const refusal = (text) => p.js(`try {
          await window.webkit.messageHandlers.quorix.postMessage(${text});
          return 'answered';
        } catch (e) { return e.message; }`);
      const cases = [
        ["JSON.stringify({ cmd: 'host:window|is_maximized', args: {} })", 'Command host:window|is_maximized not allowed by ACL'],
        ["JSON.stringify({ token: 'guess', cmd: 'get_app_version', args: {} })", 'Command get_app_version not allowed by ACL'],
        ["'{not json'", 'malformed call'],
      ];
      for (const [text, refused] of cases) assert.equal(await refusal(text), refused, text);
    });

    test('stays on its own page: navigation away and new windows are refused', async () => {
      await p.js(`location.href = 'https://example.com/'; return true;`);
      const opened = await p.js(`return window.open('https://example.com/', '_blank') === null`);
      await sleep(500);
      assert.equal(opened, true);
      assert.equal(await p.js('return location.href'), 'quorix://app/index.html');
      assert.equal((await viewableWindows(suite.display)).length, 1);
      assert.equal(p.events.filter((e) => e.event === 'loaded').length, 1);
    });

    test('a second start hands over to the running program and exits with 0', async () => {
      const second = startProgram(suite.display, freshData('second'));
      assert.deepEqual(await second.exit(15000), { code: 0, signal: null });
      assert.equal(await p.js('return location.href'), 'quorix://app/index.html');
      assert.equal((await viewableWindows(suite.display)).filter((w) => !w.popup).length, 1);
    });

    test('dialogs answer when the user closes them', async () => {
      const cases = [
        ['dialog.open({ title: "Pick a file" })', 'Pick a file', 'Escape', null],
        ['dialog.ask("Really?", { title: "Question" })', 'Question', 'Return', true],
        ['dialog.confirm("Sure?", { title: "Confirmation" })', 'Confirmation', 'Escape', false],
      ];
      for (const [call, title, key, answer] of cases) {
        await p.js(`window.__dialog = 'pending';
          window.__QUORIX__.${call}.then((v) => { window.__dialog = v; }, (e) => { window.__dialog = 'error: ' + e; });
          return true;`);
        const ids = await waitFor(async () => {
          const out = await suite.display.exec('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => '');
          return out.trim();
        }, 10000, `the dialog ${title}`);
        await suite.display.exec('xdotool', ['windowfocus', '--sync', ids.split('\n')[0], 'key', key]);
        await waitFor(async () => (await p.js('return window.__dialog')) !== 'pending', 10000, `the answer of ${title}`);
        assert.equal(await p.js('return window.__dialog'), answer, call);
      }
    });

    test('serves its files with the content-security policy and refuses unknown paths', async () => {
      const result = await p.js(`const r = await fetch('index.html');
        let missing; try { await fetch('no-such-file.js'); missing = 'served'; } catch (e) { missing = 'refused'; }
        return [r.status, r.headers.get('content-type'), r.headers.get('content-security-policy'), missing];`);
      assert.equal(result[0], 200);
      assert.equal(result[1], 'text/html; charset=utf-8');
      assert.match(result[2], /script-src 'self'/);
      assert.match(result[2], /media-src 'self' blob:;/);
      assert.equal(result[3], 'refused');
      const inline = await p.js(`const s = document.createElement('script'); s.textContent = 'window.__inline = 1';
        document.head.append(s); return window.__inline === undefined;`);
      assert.equal(inline, true, 'inline script is blocked');
    });
  });

  // The engine's renderer setting the tests give every program, and run.sh or a desktop launcher does not.
  const RENDERER = 'WEBKIT_DISABLE_DMABUF_RENDERER';
  const environOf = (pid) => readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean);
  for (const [given, expected] of [[undefined, '1'], ['0', '0']]) {
    test(`its page draws with the renderer setting ${expected} when the program is started with ${given ?? 'none'}`, async (t) => {
      const p = await launch(t, freshData(), { env: { [RENDERER]: given } });
      const pages = await webProcesses(p.child.pid);
      assert.ok(pages.length > 0, 'the program has a web process');
      assert.deepEqual(environOf(pages[0]).filter((v) => v.startsWith(`${RENDERER}=`)), [`${RENDERER}=${expected}`]);
      assert.deepEqual(environOf(p.child.pid).filter((v) => v.startsWith(`${RENDERER}=`)), given ? [`${RENDERER}=${given}`] : []);
      await p.kill();
    });
  }

  test('F5, Ctrl+R, Ctrl+Shift+I and a right click reach the page but do nothing', async (t) => {
    const p = await launch(t);
    await p.js(`window.__marker = 'kept'; window.__keys = []; window.__menus = [];
      addEventListener('keydown', (e) => __keys.push([e.key.toLowerCase(), e.ctrlKey, e.shiftKey, e.defaultPrevented]));
      addEventListener('contextmenu', (e) => __menus.push(e.defaultPrevented));
      return true;`);
    await suite.display.exec('xdotool', ['mousemove', '400', '300', 'click', '1']);
    for (const key of ['F5', 'ctrl+r', 'ctrl+shift+i']) await suite.display.exec('xdotool', ['key', key]);
    await suite.display.exec('xdotool', ['click', '3']);
    await sleep(1200);
    const state = await p.js('return { marker: window.__marker, keys: __keys, menus: __menus }');
    assert.equal(state.marker, 'kept', 'the page was not reloaded');
    const pressed = state.keys.filter(([key]) => !['control', 'shift'].includes(key));
    assert.deepEqual(pressed, [['f5', false, false, true], ['r', true, false, true], ['i', true, true, true]]);
    assert.deepEqual(state.menus, [true]);
    const windows = await viewableWindows(suite.display);
    assert.deepEqual(windows.map((w) => w.name), ['Quorix'], 'no menu and no inspector opened');
    assert.equal(p.events.filter((e) => e.event === 'loaded').length, 1);
    await p.kill();
  });

  test('the tray offers Show, Lock and Quit; Lock reaches the page, Quit exits with 0', async (t) => {
    const p = await launch(t);
    await p.js(`window.__locks = []; window.__QUORIX__.listen('tray://lock', (e) => __locks.push([e.event, e.payload]));
      await window.__QUORIX__.window.isVisible(); return true;`);
    const items = await trayItems(suite.display);
    assert.deepEqual(Object.keys(items), ['Show', 'Lock', 'Quit']);
    await clickTray(suite.display, items.Lock);
    await clickTray(suite.display, items.Lock);
    await waitFor(async () => (await p.js('return __locks.length')) >= 2, 5000, 'the lock events');
    assert.deepEqual(await p.js('return __locks'), [['tray://lock', null], ['tray://lock', null]]);
    await clickTray(suite.display, items.Show);
    assert.equal(await p.js('return __locks.length'), 2);
    assert.equal(p.child.exitCode, null);
    await clickTray(suite.display, items.Quit);
    assert.deepEqual(await p.exit(), { code: 0, signal: null });
  });

  test('closing the window asks the page, which ends the program with exit_app', async (t) => {
    const p = await launch(t);
    await p.js(`window.__closes = 0; window.__QUORIX__.listen('window://close-requested', () => __closes++);
      return true;`);
    await p.op('close-window');
    // The front end calls exit_app; the program ends with 0.
    assert.deepEqual(await p.exit(), { code: 0, signal: null });
  });

  // A command still running (here an unlock deriving a key at the highest costs a vault file may ask for) does
  // not keep the program alive: closing the window ends it within a few seconds, with exit code 0.
  test('closing the window ends the program soon even while a command is still running', async (t) => {
    const appdata = freshData('busy');
    const header = Buffer.alloc(60);
    Buffer.from('VAULT\x01\x01\x00', 'latin1').copy(header, 0);
    randomBytes(16).copy(header, 8);
    header.writeUInt32LE(262144, 24);  // 256 MiB
    header.writeUInt32LE(64, 28);      // 64 passes: many seconds of work
    header.writeUInt32LE(1, 32);
    randomBytes(24).copy(header, 36);
    mkdirSync(join(appdata, 'com.quorix.app'), { recursive: true });
    writeFileSync(join(appdata, 'com.quorix.app', 'vault.bin'), Buffer.concat([header, randomBytes(3900 - 60)]));
    const p = await launch(t, appdata);
    await p.js(`window.__unlocking = 'running';
      window.__QUORIX__.invoke('unlock', { request: { password: 'any password' } })
        .then(() => { __unlocking = 'done'; }, () => { __unlocking = 'done'; });
      return true;`);
    await sleep(1000);
    assert.equal(await p.js('return __unlocking'), 'running', 'the unlock is still deriving its key');
    const closed = Date.now();
    await p.op('close-window');
    assert.deepEqual(await p.exit(20000), { code: 0, signal: null });
    const took = Date.now() - closed;
    assert.ok(took < 8000, `the program ended ${took} ms after the window was closed`);
    assert.match(p.log, /\]\[quorix::host\]\[WARN\] ending with commands still running\n/);
  });

  test('a value written to local storage is there after a restart', async (t) => {
    const appdata = freshData('storage');
    const first = await launch(t, appdata);
    assert.equal(await first.js(`localStorage.setItem('quorix-test', 'kept'); return localStorage.getItem('quorix-test')`), 'kept');
    assert.deepEqual(await quitFromTray(first), { code: 0, signal: null });
    const second = await launch(t, appdata);
    assert.equal(await second.js(`return localStorage.getItem('quorix-test')`), 'kept');
    assert.deepEqual(await quitFromTray(second), { code: 0, signal: null });
  });
});
