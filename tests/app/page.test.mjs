// The front end inside the real program under Xvfb: it loads under the program's content policy without a
// problem (its fonts included), fits the opening window, and takes the way into the vault and back with the real
// core and the tray.
// The program's test mode records the page's problems (errors, rejections, refused loads, console errors)
// from before the first page script; tests read them through the test control.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, programSuite, trayItems, clickTray, waitFor } from './harness.mjs';

const PASSWORD = 'Correct-Horse-42';
const SCREENS = ['onboarding-screen', 'setup-screen', 'unlock-screen', 'vault-screen'];

const problems = (p) => p.js('return window.__QUORIX_TEST_PROBLEMS__');
const shownScreens = (p) => p.js(`return ${JSON.stringify(SCREENS)}
  .filter((id) => !document.getElementById(id).classList.contains('hidden'))`);
const isShown = (p, id) => p.js(`const e = document.getElementById(${JSON.stringify(id)});
  return !e.classList.contains('hidden') && getComputedStyle(e).display !== 'none'`);
const valueOf = (p, id) => p.js(`return document.getElementById(${JSON.stringify(id)}).value`);
const textOf = (p, id) => p.js(`return document.getElementById(${JSON.stringify(id)}).textContent`);
const click = (p, id) => p.js(`document.getElementById(${JSON.stringify(id)}).click(); return true`);
// Sets a field as typing would: the value, then the input event the page listens to.
const fill = (p, id, value) => p.js(`const field = document.getElementById(${JSON.stringify(id)});
  field.value = ${JSON.stringify(value)}; field.dispatchEvent(new Event('input', { bubbles: true })); return true`);
const coreSays = (p, cmd, args) => p.expectOk(cmd, args);

async function waitShown(p, id) {
  await waitFor(() => isShown(p, id), 15000, `${id} to show`);
}

async function waitScreen(p, id) {
  await waitFor(async () => (await shownScreens(p)).join() === id, 15000, `the screen ${id}`);
}

// Visible elements of the vault screen that reach past the window's sides or past the box of an ancestor
// that clips or scrolls sideways, and columns that reach below the window.
const LAYOUT_FAULTS = `
  const faults = [];
  const name = (e) => e.id || e.className || e.tagName;
  const visible = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0
    && getComputedStyle(e).visibility !== 'hidden'; };
  for (const e of document.querySelectorAll('#vault-screen, #vault-screen *')) {
    if (!visible(e)) continue;
    const r = e.getBoundingClientRect();
    if (r.left < -0.5 || r.right > innerWidth + 0.5) faults.push(name(e) + ' leaves the window: ' + r.left + '..' + r.right);
    for (let a = e.parentElement; a && a !== document.body; a = a.parentElement) {
      if (getComputedStyle(a).overflowX === 'visible') continue;
      const box = a.getBoundingClientRect();
      if (r.left < box.left - 0.5 || r.right > box.right + 0.5) {
        faults.push(name(e) + ' is cut by ' + name(a) + ': ' + r.left + '..' + r.right + ' in ' + box.left + '..' + box.right);
      }
      break;
    }
  }
  for (const id of ['vault-header', 'sidebar', 'main-content', 'detail-panel']) {
    const r = document.getElementById(id).getBoundingClientRect();
    if (r.bottom > innerHeight + 0.5) faults.push(id + ' reaches below the window: ' + r.bottom);
  }
  return faults;`;

describe('the page in the program', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = programSuite({ before, after });
  const { launch, quitFromTray, freshData } = suite;

  test('loads its script and style sheet under the content policy with no problem and starts with onboarding', async (t) => {
    const p = await launch(t, freshData('fresh'));
    await waitScreen(p, 'onboarding-screen');
    await waitShown(p, 'onboarding-screen');
    const loaded = await p.js(`const sheet = [...document.styleSheets].find((s) => s.href?.endsWith('/assets/app.css'));
      return {
        policy: (await fetch('index.html')).headers.get('content-security-policy') !== null,
        rules: sheet ? sheet.cssRules.length > 0 : false,
        background: getComputedStyle(document.body).backgroundColor,
        theme: document.documentElement.dataset.theme,
        icon: document.querySelector('.onboarding-icon svg') !== null,
        welcome: document.querySelector('.onboarding-step[data-step="1"] h1').textContent,
        fonts: (await Promise.all(['700 15px "DM Sans"', '400 15px "JetBrains Mono"'].map((face) => document.fonts.load(face))))
          .every((faces) => faces.length > 0 && faces.every((face) => face.status === 'loaded')),
      };`);
    assert.deepEqual(loaded, {
      policy: true, rules: true, background: 'rgb(15, 15, 18)', theme: 'dark', icon: true, welcome: 'Welcome to Quorix',
      fonts: true,
    });
    assert.deepEqual(await problems(p), []);

    // The record is live: a refused inline script, a missing file and a console error all land in it.
    await p.js(`const s = document.createElement('script'); s.textContent = 'window.__inline = 1'; document.head.append(s);
      const img = document.createElement('img'); img.src = 'assets/no-such-image.png'; document.body.append(img);
      console.error('seen', new Error('by the test')); return true;`);
    await waitFor(async () => (await problems(p)).length >= 3, 5000, 'the provoked problems');
    const kinds = (await problems(p)).map((entry) => entry.kind).sort();
    assert.deepEqual(kinds, ['console.error', 'csp', 'resource']);
    assert.match(JSON.stringify(await problems(p)), /seen Error: by the test/);
  });

  test('creates a vault, locks through the tray, unlocks; after a restart the unlock screen opens it', async (t) => {
    const appdata = freshData('vault');
    const first = await launch(t, appdata);
    await waitScreen(first, 'onboarding-screen');
    await click(first, 'onboarding-skip');
    await waitScreen(first, 'setup-screen');
    await fill(first, 'setup-password', PASSWORD);
    await fill(first, 'setup-confirm', PASSWORD);
    await click(first, 'setup-btn');
    await waitScreen(first, 'vault-screen');
    assert.deepEqual([await valueOf(first, 'setup-password'), await valueOf(first, 'setup-confirm')], ['', '']);
    assert.equal(await coreSays(first, 'is_unlocked'), true);
    assert.equal(await coreSays(first, 'vault_exists'), true);

    const items = await trayItems(suite.display);
    await clickTray(suite.display, items.Lock);
    await waitShown(first, 'lock-overlay');
    assert.equal(await coreSays(first, 'is_unlocked'), false);

    await fill(first, 'relock-password', 'Wrong-Horse-42');
    await click(first, 'relock-btn');
    await waitFor(async () => (await textOf(first, 'relock-error')) !== '', 15000, 'the refusal');
    assert.equal(await textOf(first, 'relock-error'), 'Invalid password');
    await fill(first, 'relock-password', PASSWORD);
    await click(first, 'relock-btn');
    await waitFor(async () => !(await isShown(first, 'lock-overlay')), 15000, 'the lock overlay to go');
    assert.equal(await valueOf(first, 'relock-password'), '');
    assert.equal(await coreSays(first, 'is_unlocked'), true);
    assert.deepEqual(await shownScreens(first), ['vault-screen']);
    assert.deepEqual(await problems(first), []);
    assert.deepEqual(await quitFromTray(first), { code: 0, signal: null });

    const second = await launch(t, appdata);
    await waitScreen(second, 'unlock-screen');
    await fill(second, 'master-password', PASSWORD);
    await click(second, 'unlock-btn');
    await waitScreen(second, 'vault-screen');
    assert.equal(await valueOf(second, 'master-password'), '');
    assert.equal(await coreSays(second, 'is_unlocked'), true);
    assert.deepEqual(await problems(second), []);
    assert.deepEqual(await quitFromTray(second), { code: 0, signal: null });
  });

  test('the vault screen fits the 800x600 window in every density', async (t) => {
    const p = await launch(t, freshData('layout'));
    assert.equal((await p.invoke('create_vault', { request: { password: PASSWORD } })).ok, true);
    await p.js('location.reload(); return true');
    await p.loaded(2);
    await waitScreen(p, 'vault-screen');
    assert.deepEqual(await p.js('return [innerWidth, innerHeight]'), [800, 600]);
    for (const density of ['compact', 'comfortable', 'spacious']) {
      const faults = await p.js(`document.documentElement.dataset.density = ${JSON.stringify(density)};
        await new Promise((r) => setTimeout(r, 400));  // the sidebar eases to its new width
        ${LAYOUT_FAULTS}`);
      assert.deepEqual(faults, [], density);
    }
    assert.deepEqual(await problems(p), []);
  });
});
