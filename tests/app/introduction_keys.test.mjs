// A first start from the keyboard, with real key presses on a desktop with a window manager: the introduction
// opens with the focus on Next, Tab and Shift+Tab go round its buttons without ever leaving it, Enter and Space
// press the focused button, and after Skip the setup screen takes the typed password in its first field.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { programBuilt, waitFor } from './harness.mjs';
import { desktopSuite } from './desktop.mjs';

describe('the introduction from the keyboard', { skip: programBuilt ? false : 'the program is not built', timeout: 120000 }, () => {
  const suite = desktopSuite({ before, after, shots: 'introduction-keys' });
  const { desk } = suite;

  const js = (body) => desk.program.js(body);
  const focused = () => js(`const e = document.activeElement;
    if (e?.id) return '#' + e.id;
    return e?.classList.contains('onboarding-dot') ? 'dot' + e.dataset.step : e?.tagName.toLowerCase() ?? null`);
  const focusIs = (what) => waitFor(async () => (await focused()) === what, 5000, `the focus on ${what}`)
    .catch(async (error) => { throw new Error(`${error.message}; it is on ${await focused()}`); });
  const stepShown = () => js(`return document.querySelector('.onboarding-step:not(.hidden)')?.dataset.step`);

  test('the introduction holds the focus, its buttons answer Enter and Space, and setup asks for the password', async () => {
    await desk.launch(suite.freshData());
    await waitFor(() => desk.program.shown('#onboarding-screen'), 15000, 'the introduction');
    // The window takes the keys once the pointer has been over it.
    const [x, y] = await desk.pointAt('.onboarding-content h1');
    await desk.xdotool('mousemove', String(x), String(y));
    await focusIs('#onboarding-next');
    await desk.screenshot('first-step');

    // Round the buttons: Skip, the three step dots, Next, and back to Skip; then backwards.
    const forwards = ['#onboarding-skip', 'dot1', 'dot2', 'dot3', '#onboarding-next', '#onboarding-skip'];
    for (const expected of forwards) {
      await desk.key('Tab');
      await focusIs(expected);
    }
    for (const expected of ['#onboarding-next', 'dot3']) {
      await desk.key('shift+Tab');
      await focusIs(expected);
    }
    assert.equal(await js('return document.hasFocus()'), true, 'the page kept the focus');

    // Enter and Space press the focused button.
    await desk.key('space');
    await waitFor(async () => (await stepShown()) === '3', 5000, 'the third step');
    await desk.key('shift+Tab', 'shift+Tab');
    await focusIs('dot1');
    await desk.key('Return');
    await waitFor(async () => (await stepShown()) === '1', 5000, 'the first step again');
    for (let tab = 0; tab < 3; tab += 1) await desk.key('Tab');
    await focusIs('#onboarding-next');
    await desk.key('Return');
    await waitFor(async () => (await stepShown()) === '2', 5000, 'the second step');
    await desk.key('space');
    await waitFor(async () => (await stepShown()) === '3', 5000, 'the last step');
    await focusIs('#onboarding-get-started');
    await desk.screenshot('last-step');

    // Skip, reached by Tab, leads to setup, where the keys go into the password field.
    await desk.key('Tab');
    await focusIs('#onboarding-skip');
    await desk.key('Return');
    await waitFor(() => desk.program.shown('#setup-screen'), 5000, 'the setup screen');
    await focusIs('#setup-password');
    await desk.type('TypedFirst1');
    await desk.program.until(`return document.getElementById('setup-password').value === 'TypedFirst1'`, 'the typed password');
    await desk.screenshot('setup');
    assert.deepEqual(await desk.program.problems(), []);
  });
});
