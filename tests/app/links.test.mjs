// Links leave the program through the system's default handler: a login's URL written with its scheme in
// capitals, and a markdown note's mail and telephone links, clicked with the real pointer; an address holding a
// control character never reaches it. The test is the
// desktop's default handler for those schemes (a desktop file named in mimeapps.list), so the address that
// reaches it is read from a file, with the engine settings it was started with: the program sets its own page's
// engine through its environment, and a handler (a browser on the same engine, say) must not inherit that.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const SCHEMES = ['http', 'https', 'mailto', 'tel'];
const ENGINE_SETTINGS = ['JSC_forceRAMSize', 'JSC_percentCPUPerMBForFullTimer', 'WEBKIT_DISABLE_DMABUF_RENDERER'];
// The program is started without the renderer setting the tests otherwise give it, as a desktop starts it.
const GIVEN = { ...process.env, WEBKIT_DISABLE_DMABUF_RENDERER: undefined };

const linesOf = (file) => (existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);

// A desktop whose default handler for web, mail and telephone links writes each address it is given to a file,
// after the engine settings in its environment ("unset" for each it lacks) to another.
function fakeHandlerDesktop() {
  const home = mkdtempSync(join(tmpdir(), 'quorix-links-'));
  const opened = join(home, 'opened.txt');
  const engineSettings = join(home, 'engine-settings.txt');
  const script = join(home, 'record-link.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "${ENGINE_SETTINGS.map((name) => `\${${name}-unset}`).join(' ')}" >> '${engineSettings}'\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  mkdirSync(join(home, 'data', 'applications'), { recursive: true });
  writeFileSync(join(home, 'data', 'applications', 'quorix-test-links.desktop'), ['[Desktop Entry]', 'Type=Application',
    'Name=Link recorder', `Exec=${script} %u`, `MimeType=${SCHEMES.map((s) => `x-scheme-handler/${s};`).join('')}`, ''].join('\n'));
  mkdirSync(join(home, 'config'), { recursive: true });
  writeFileSync(join(home, 'config', 'mimeapps.list'),
    ['[Default Applications]', ...SCHEMES.map((s) => `x-scheme-handler/${s}=quorix-test-links.desktop`), ''].join('\n'));
  return {
    env: { XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') },
    opened: () => linesOf(opened),
    engineSettings: () => linesOf(engineSettings),
    remove: () => rmSync(home, { recursive: true, force: true }),
  };
}

describe('links in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 180000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'links' });
  const { desk } = suite;
  const handler = fakeHandlerDesktop();
  after(() => handler.remove());

  const coreSays = (cmd, args) => desk.program.expectOk(cmd, args);
  const toast = () => desk.program.js(`return document.getElementById('toast-container').textContent`);
  const waitOpened = (count, what) => waitFor(() => handler.opened().length >= count, 15000, what);

  before(async () => {
    const p = await desk.launch(undefined, { env: { ...handler.env, WEBKIT_DISABLE_DMABUF_RENDERER: undefined } });
    await coreSays('create_vault', { request: { password: PASSWORD } });
    await coreSays('add_entry', { request: { title: 'Shouting bank', url: 'HTTPS://Bank.Example.COM/Login' } });
    await coreSays('add_text_file', { request: { title: 'Contacts', format: 'markdown',
      content: 'Mail: [desk](mailto:desk@example.com)\n\nCall: [hotline](TEL:+49-30-1234)' } });
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await p.until(`return document.querySelector('#entry-list .entry-item') !== null`, 'the vault');
  });

  test('a URL whose scheme is in capitals opens from the login detail', async () => {
    await desk.click('#entry-list .entry-item');
    await desk.click('#detail-panel .open-url-btn');
    await waitOpened(1, 'the handler to be given the URL');
    assert.deepEqual(handler.opened(), ['https://Bank.Example.COM/Login']);
    assert.deepEqual(handler.engineSettings(), [ENGINE_SETTINGS.map((name) => GIVEN[name] ?? 'unset').join(' ')],
      'the environment the program was given');
    assert.doesNotMatch(await toast(), /Not allowed/);
  });

  test("a markdown note's mail and telephone links open with the system's handler", async () => {
    await desk.click('#sidebar .sidebar-item[data-view="textFiles"]');
    await desk.click('#entry-list .entry-item');
    await desk.click('#detail-panel .note-format-btn[data-view="rendered"]');
    await desk.click('#detail-panel a[href^="mailto:"]');
    await waitOpened(2, 'the mail link');
    await desk.click('#detail-panel a[href^="TEL:"]');
    await waitOpened(3, 'the telephone link');
    await desk.screenshot('note-links');
    assert.deepEqual(handler.opened().slice(1), ['mailto:desk@example.com', 'tel:+49-30-1234']);
    assert.doesNotMatch(await toast(), /Not allowed|Failed/);
    assert.deepEqual(await desk.program.problems(), []);
  });

  // A line end would hand the handler a second address; a NUL would open the text before it alone. The refusal
  // names the address with its control characters escaped: the page's error text would end at a NUL.
  test('an address holding a control character is refused and nothing is opened', async () => {
    const cases = [
      ['https://x\nfile:///etc/passwd', 'https://x\\u000afile:///etc/passwd'],
      ['https://x\u0000file:///etc/passwd', 'https://x\\u0000file:///etc/passwd'],
      ['https://x\tfile:///etc/passwd', 'https://x\\u0009file:///etc/passwd'],
      ['https://example.com/\r', 'https://example.com/\\u000d'],
      ['https://example.com/\u001f', 'https://example.com/\\u001f'],
      ['https://example.com/\u007f', 'https://example.com/\\u007f'],
    ];
    const openedBefore = handler.opened().length;
    for (const [url, named] of cases) {
      assert.deepEqual(await desk.program.invoke('host:opener|open_url', { url }),
        { ok: false, value: `Not allowed to open url ${named}` }, JSON.stringify(url));
    }
    // An address opened after them is the next one the handler is given: none of them reached it.
    assert.deepEqual(await desk.program.invoke('host:opener|open_url', { url: 'https://example.com/after' }), { ok: true, value: null });
    await waitOpened(openedBefore + 1, 'the address opened after the refused ones');
    assert.deepEqual(handler.opened().slice(openedBefore), ['https://example.com/after']);
  });
});
