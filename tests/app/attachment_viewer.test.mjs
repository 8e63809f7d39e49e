// The attachment viewer as the real window draws it. The window's engine draws nothing in a frame whose
// document comes from a blob: or data: URL, so each kind of file is checked for what a person sees: texts as
// text in the page, HTML and SVG drawn in a frame where nothing runs, PDF pages drawn on a canvas. Pixels are
// read from screenshots of the window (build/app-shots/attachment-viewer/).
import { describe, test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { programBuilt } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';
import { pdf_with_text } from '../ui/pdf_fixture.mjs';

const run = promisify(execFile);
const PASSWORD = 'Correct-Horse-42';
const folder = mkdtempSync(join(tmpdir(), 'quorix-app-viewer-'));
after(() => rmSync(folder, { recursive: true, force: true }));

// Each tries to reach the page, its bridge to the host, and the network; none of it may happen.
const ESCAPE = `try { parent.__attachment_ran = 'NAME'; } catch (e) {}
  try { top.webkit.messageHandlers.quorix.postMessage('{}'); } catch (e) {}
  try { fetch('quorix://app/index.html?NAME'); } catch (e) {}`;
const TEXTS = {
  'notes.txt': 'plain words\n<b>not bold</b> & <script>parent.__attachment_ran = "txt"</script>\n',
  'data.json': '{ "name": "<img src=x onerror=alert(1)>", "n": 1 }\n',
  'feed.xml': '<?xml version="1.0"?>\n<feed><title>Feed &amp; more</title><script>parent.__attachment_ran = "xml"</script></feed>\n',
  'site.css': 'body { color: red; }\n/* </style><script>parent.__attachment_ran = "css"</script> */\n',
  README: 'a file without an extension\n',
};
const MARKUP = {
  'page.html': `<body style="background:#ffffff"><h1>Page heading</h1><p>page text</p>
    <div style="width:200px;height:80px;background:#00ff00"></div><svg width="200" height="60"><rect width="200" height="60" fill="#ff0000"/></svg>
    <script>${ESCAPE.replaceAll('NAME', 'html')}</script><img src="x" onerror="parent.__attachment_ran = 'handler'">`,
  'drawing.svg': `<?xml version="1.0" encoding="UTF-8"?>
    <svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" onload="parent.__attachment_ran = 'svg onload'">
    <rect x="10" y="10" width="280" height="120" fill="#0000ff"/><text x="20" y="170" font-size="28">drawing</text>
    <script>${ESCAPE.replaceAll('NAME', 'svg')}</script></svg>`,
};

// Documents longer than the viewer: a text of 300 lines and a PDF of twelve pages.
const LONG_TEXT = Array.from({ length: 300 }, (_, i) => `line ${i + 1}`).join('\n');
const LONG = { 'long.txt': LONG_TEXT, 'pages.pdf': pdf_with_text('Page', 12) };

// Distinct colours in a rectangle of a screenshot.
async function colours(file, { left, top, width, height }) {
  const { stdout } = await run('convert', [file, '-crop', `${Math.round(width)}x${Math.round(height)}+${Math.round(left)}+${Math.round(top)}`,
    '+repage', '-format', '%k', 'info:']);
  return Number(stdout.trim());
}

describe('the attachment viewer in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'attachment-viewer' });
  const { desk } = suite;
  let p;
  let entry;

  const coreSays = (cmd, args) => p.expectOk(cmd, args);

  before(async () => {
    p = await desk.launch();
    await coreSays('create_vault', { request: { password: PASSWORD } });
    entry = await coreSays('add_entry', { request: { title: 'Files' } });
    const files = { ...TEXTS, ...MARKUP, ...LONG, 'statement.pdf': pdf_with_text('Hello PDF') };
    for (const [name, content] of Object.entries(files)) {
      writeFileSync(join(folder, name), content);
      await coreSays('add_attachment', { request: { entry_id: entry, path: join(folder, name) } });
    }
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await desk.click(`#entry-list .entry-item[data-id="${entry}"]`);
    await p.until(`const list = document.getElementById('detail-attachments-list');
      return list !== null && !list.classList.contains('detail-attachments-list--loading')`, 'the attachment list');
  });

  // Opens a file in the viewer with a real click; answers what the viewer then shows.
  async function view(name) {
    await desk.click(`.detail-attachment-item[data-filename="${name}"] .detail-attachment-view`);
    await p.until(`return !document.getElementById('attachment-viewer-modal').classList.contains('hidden')
      && document.getElementById('attachment-viewer-title').textContent === ${JSON.stringify(name)}
      && document.querySelector('#attachment-viewer-content > *') !== null`, `the viewer with ${name}`);
  }

  // A test that failed midway leaves no viewer open over the next one's clicks.
  afterEach(async () => {
    await p.js(`if (!document.getElementById('attachment-viewer-modal').classList.contains('hidden')) {
        document.getElementById('attachment-viewer-close').click();
      }
      return true`);
  });

  async function close() {
    await desk.key('Escape');
    await p.until(`return document.getElementById('attachment-viewer-modal').classList.contains('hidden')`, 'the viewer to close');
  }

  const focusName = () => p.js(`const e = document.activeElement;
    return e?.id ? '#' + e.id : e ? e.tagName.toLowerCase() + [...e.classList].map((c) => '.' + c).join('') : null`);

  // The focus stays on the close button: the keys that move through the document are read by the viewer.
  test('a long text and a PDF of many pages read to their end by the keys, and back to their start', async () => {
    for (const [name, scroller] of [['long.txt', 'pre'], ['pages.pdf', '.attachment-viewer-pdf']]) {
      await view(name);
      const scrolled = () => p.js(`const s = document.querySelector('#attachment-viewer-content > ${scroller}');
        return { top: Math.round(s.scrollTop), end: s.scrollHeight - s.clientHeight, view: s.clientHeight }`);
      const at = (want, what) => p.until(`const s = document.querySelector('#attachment-viewer-content > ${scroller}');
        const top = Math.round(s.scrollTop), end = s.scrollHeight - s.clientHeight;
        return (${want})(top, end) ? { top, end } : null`, `${name} ${what}`, 5000)
        .catch(async (error) => { throw new Error(`${error.message}: ${JSON.stringify(await scrolled())}`); });
      if (name.endsWith('.pdf')) {
        await p.until(`return document.querySelectorAll('#attachment-viewer-content canvas').length === 12`, 'the twelve pages', 20000);
      }
      assert.equal(await focusName(), '#attachment-viewer-close');
      const start = await scrolled();
      assert.ok(start.end > start.view, `${name} is longer than the viewer: ${JSON.stringify(start)}`);
      assert.equal(start.top, 0);

      await desk.press('Page_Down');
      const page = await at('(top) => top > 0', 'to move by PageDown');
      assert.ok(page.top >= start.view / 2 && page.top <= start.view, `PageDown moves by about a view: ${page.top} of ${start.view}`);
      await desk.press('Down');
      await at(`(top) => top > ${page.top}`, 'to move by Down');
      await desk.press('End');
      await at('(top, end) => Math.abs(top - end) <= 1', 'at its end by End');
      await desk.screenshot(`end-of-${name}`);
      await desk.press('Page_Up');
      await at('(top, end) => top < end - 1', 'to move by PageUp');
      await desk.press('Home');
      await at('(top) => top === 0', 'at its start by Home');
      assert.equal(await focusName(), '#attachment-viewer-close', 'the focus stays on the close button');

      // Space on the close button presses it.
      await desk.press('space');
      await p.until(`return document.getElementById('attachment-viewer-modal').classList.contains('hidden')`, 'Space to close the viewer');
    }
  });

  test('texts show as text in the page, never as markup', async () => {
    for (const [name, content] of Object.entries(TEXTS)) {
      await view(name);
      const shown = await p.js(`const pre = document.querySelector('#attachment-viewer-content > pre');
        return pre && { text: pre.textContent, elements: pre.children.length, height: pre.getBoundingClientRect().height }`);
      assert.ok(shown, `${name} is shown in a pre`);
      assert.deepEqual({ text: shown.text, elements: shown.elements }, { text: content, elements: 0 }, name);
      assert.ok(shown.height > 0, `${name} is drawn`);
      await desk.screenshot(`text-${name}`);
      await close();
    }
    assert.equal(await p.js('return window.__attachment_ran ?? null'), null);
  });

  test('HTML and SVG are drawn in a frame where nothing runs and nothing reaches the page or the host', async () => {
    for (const name of Object.keys(MARKUP)) {
      await view(name);
      const frame = await p.js(`const f = document.querySelector('#attachment-viewer-content > iframe');
        if (!f) return null;
        await new Promise((r) => setTimeout(r, 500));
        const r = f.getBoundingClientRect();
        return { sandbox: f.getAttribute('sandbox'), src: f.getAttribute('src'), srcdoc: f.hasAttribute('srcdoc'),
          left: r.left, top: r.top, width: r.width, height: r.height }`);
      assert.ok(frame, `${name} is framed`);
      assert.deepEqual([frame.sandbox, frame.src, frame.srcdoc], ['', null, true], `${name}: a sandboxed frame of the page's own text`);
      const shot = await desk.screenshot(`markup-${name}`);
      assert.ok(await colours(shot, frame) > 2, `${name} is drawn`);
      await close();
    }
    assert.equal(await p.js('return window.__attachment_ran ?? null'), null, 'no script of an attachment ran');
  });

  // A click inside a framed document gives that document the focus; it runs no script, so the page must take
  // the keys back itself, or Escape would reach nothing.
  test('Escape closes the viewer after a click inside a shown HTML or SVG document', async () => {
    for (const name of Object.keys(MARKUP)) {
      await view(name);
      const [left, top] = await desk.windowOrigin();
      const box = await p.js(`const r = document.querySelector('#attachment-viewer-content > iframe').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]`);
      // On the document's text, then on an empty place in it: each takes the focus into the frame.
      for (const [fx, fy] of [[0.1, 0.1], [0.6, 0.8]]) {
        await desk.xdotool('mousemove', String(Math.round(left + box[0] + box[2] * fx)), String(Math.round(top + box[1] + box[3] * fy)), 'click', '1');
      }
      // The focus is taken back from the frame to the close button, the viewer's one Tab stop: Tab and Shift+Tab
      // keep it there, never on the frame, which would keep every key from the page.
      await p.until(`return document.activeElement === document.getElementById('attachment-viewer-close')`, 'the focus back on Close');
      await p.js(`window.__frame_focused = false;
        document.addEventListener('focusin', (e) => { if (e.target.tagName === 'IFRAME') window.__frame_focused = true; }, true);
        return true`);
      for (const key of ['Tab', 'shift+Tab']) {
        await desk.press(key);
        assert.equal(await focusName(), '#attachment-viewer-close', `${name}: the focus after ${key}`);
        assert.equal(await p.js('return window.__frame_focused'), false, `${name}: ${key} gave the frame the focus`);
      }
      await close();
    }
  });

  test('a PDF is drawn page by page by the viewer', async () => {
    await view('statement.pdf');
    const pages = await p.until(`const canvases = [...document.querySelectorAll('#attachment-viewer-content canvas')];
      if (canvases.length === 0) return null;
      const c = canvases[0];
      const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let inked = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i + 3] > 0 && (px[i] < 128 || px[i + 1] < 128)) inked += 1;
      if (inked === 0) return null;
      const r = c.getBoundingClientRect();
      return { count: canvases.length, inked, left: r.left, top: r.top, width: r.width, height: r.height }`, 'the drawn page', 20000);
    assert.equal(pages.count, 1);
    const shot = await desk.screenshot('pdf');
    assert.ok(await colours(shot, pages) > 2, 'the page is on the screen');
    await close();
    assert.deepEqual(await p.problems(), []);
  });
});
