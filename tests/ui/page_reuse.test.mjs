// The page a test file reuses from test to test carries nothing from one test into the next: storage,
// listeners, routes, the viewport and the calls of a document left behind. The tests run in order.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, wait_for_screen } from './harness.mjs';

const with_page = page_suite({ before, after });

describe('a page reused by the next test', () => {
  let first_page;
  let heard_by_the_first_test = 0;

  test('the first test changes what it can and leaves a call running', async (t) => {
    await with_page(t, { core: true, storage: { quorix_onboarding_done: 'true', left_over: 'x' } }, async ({ page, core }) => {
      first_page = page;
      await wait_for_screen(page, 'setup-screen');
      await page.evaluate(() => { localStorage.setItem('also_left_over', 'y'); sessionStorage.setItem('tab', 'z'); });
      page.on('console', () => { heard_by_the_first_test += 1; });
      await page.route('**/assets/app.css', (route) => route.abort());
      await page.setViewportSize({ width: 640, height: 480 });
      // A timer that calls the core once this document should long be gone.
      await page.evaluate(() => setTimeout(() => globalThis.__QUORIX__.invoke('is_unlocked'), 300));
      assert.equal(await core.call('is_unlocked'), false);
    });
  });

  test('the next test starts from a clean page', async (t) => {
    await with_page(t, { core: true, storage: { quorix_onboarding_done: 'true' } }, async ({ page, invocations }) => {
      assert.equal(page, first_page, 'the page is the one the first test had');
      await wait_for_screen(page, 'setup-screen');
      const storage = await page.evaluate(() => ({ local: { ...localStorage }, session: { ...sessionStorage } }));
      assert.deepEqual(storage, { local: { quorix_onboarding_done: 'true' }, session: {} });
      assert.deepEqual(page.viewportSize(), { width: 1280, height: 720 });
      assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgba(0, 0, 0, 0)',
        'the style sheet is no longer held back');
      await page.evaluate(() => console.log('a message only this test listens for'));
      await page.waitForTimeout(400);
      assert.equal(heard_by_the_first_test, 0);
      assert.deepEqual(invocations.map((i) => i.cmd), ['list_available_icons', 'get_settings', 'is_unlocked', 'vault_exists']);
    });
  });
});
