// The window's least size in the real program under a window manager: asked to shrink below it, the window
// stays at its least size, and at that size nothing of the vault screen is cut, at every density and in the
// languages with the longest words beside the sort control.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, sleep } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

const PASSWORD = 'Correct-Horse-42';
const LEAST = { width: 690, height: 480 };

// Elements of the screen that are drawn only in part: an element reaching past the nearest ancestor that clips
// it (past the window when none does), unless that ancestor scrolls, or the element is text that ends in an
// ellipsis on purpose.
const CUT_ELEMENTS = `const cut = [];
  const screen = document.getElementById('vault-screen');
  const describe = (e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
    (typeof e.className === 'string' && e.className.trim() ? '.' + e.className.trim().split(/\\s+/).join('.') : '');
  for (const e of screen.querySelectorAll('*')) {
    if (e.closest('.hidden') || e.getClientRects().length === 0) continue;
    const style = getComputedStyle(e);
    if (style.visibility === 'hidden' || style.position === 'fixed') continue;
    const r = e.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) continue;
    if (style.textOverflow === 'ellipsis') continue;
    let clip = e.parentElement;
    while (clip && clip !== document.body && getComputedStyle(clip).overflowX === 'visible' && getComputedStyle(clip).overflowY === 'visible') clip = clip.parentElement;
    const inWindow = !clip || clip === document.body;
    const box = inWindow ? { left: 0, top: 0, right: innerWidth, bottom: innerHeight } : clip.getBoundingClientRect();
    const clipStyle = inWindow ? null : getComputedStyle(clip);
    const scrolls = (axis) => clipStyle !== null && ['auto', 'scroll'].includes(clipStyle[axis]);
    const outX = !scrolls('overflowX') && (r.left < box.left - 1 || r.right > box.right + 1);
    const outY = !scrolls('overflowY') && (r.top < box.top - 1 || r.bottom > box.bottom + 1);
    if (outX || outY) cut.push(describe(e) + ' ' + JSON.stringify([r.left, r.right, r.top, r.bottom].map(Math.round)) + ' in ' + (inWindow ? 'the window' : describe(clip)));
  }
  if (document.documentElement.scrollWidth > innerWidth) cut.push('the page is wider than the window');
  return cut;`;

describe('the window size', { skip: programBuilt ? false : 'the program is not built', timeout: 240000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'window-size' });
  const { desk } = suite;

  const coreSays = (cmd, args) => desk.program.expectOk(cmd, args);

  async function showVaultIn(language, loads) {
    const p = desk.program;
    await p.js(`localStorage.setItem('app-locale', ${JSON.stringify(language)}); location.reload(); return true`);
    await p.loaded(loads);
    await p.until(`return document.querySelector('#entry-list .entry-item') !== null`, 'the vault');
    await desk.click('#entry-list .entry-item');
    await p.until(`return document.querySelector('#detail-panel h2') !== null`, 'the detail');
  }

  test('cannot be made smaller than the layout, and nothing is cut at its least size', async () => {
    const p = await desk.launch();
    await p.js(`await window.__QUORIX__.invoke('create_vault', { request: { password: ${JSON.stringify(PASSWORD)} } }); return true`, 90000);
    for (let i = 1; i <= 4; i += 1) {
      await coreSays('add_entry', { request: { title: `Online banking for the family account ${i}`,
        username: 'someone.with.a.long.name@example.com', url: 'https://bank.example.com/login' } });
    }
    let loads = 1;
    await showVaultIn('en', loads += 1);

    await desk.xdotool('windowsize', '--sync', await desk.window(), '640', '480').catch(() => {});
    await sleep(500);
    assert.deepEqual(await p.js('return { width: innerWidth, height: innerHeight }'), LEAST);
    await desk.xdotool('windowsize', '--sync', await desk.window(), '500', '300').catch(() => {});
    await sleep(500);
    assert.deepEqual(await p.js('return { width: innerWidth, height: innerHeight }'), LEAST);

    for (const language of ['en', 'de', 'ru', 'hi']) {
      if (language !== 'en') await showVaultIn(language, loads += 1);
      for (const density of ['compact', 'comfortable', 'spacious']) {
        await p.js(`document.documentElement.setAttribute('data-density', ${JSON.stringify(density)});
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true`);
        assert.deepEqual(await p.js(CUT_ELEMENTS), [], `${language}, ${density}`);
      }
      await desk.screenshot(`least-size-${language}-spacious`);
    }
    assert.deepEqual(await p.problems(), []);
  });
});
