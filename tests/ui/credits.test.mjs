// The credits dialog in headless Chromium: the clip fetched from the page's origin and played
// from a blob: URL over the settings dialog, released again on closing; a clip that cannot be
// loaded shows the error line.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';

const with_page = page_suite({ before, after });

const LOAD_FAILED = 'Video couldn’t load. If the file is HEVC/H.265, re-encode it to H.264 for compatibility.';

const play = (page) => page.evaluate(async () => {
  (await import('/src/shared/dialogs.js')).open_dialog('settings-modal');
  (await import('/src/dialogs/credits.js')).play_credits_video();
});
const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).classList.contains('hidden'), id);

describe('credits', () => {
  test('plays the clip from a blob: URL over the settings dialog and releases it on closing', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.evaluate(() => {
        const revoke = URL.revokeObjectURL;
        globalThis.revoked_urls = [];
        URL.revokeObjectURL = (url) => { globalThis.revoked_urls.push(url); revoke(url); };
      });
      await play(page);
      await page.waitForFunction(() => document.getElementById('miraq-video').readyState >= 2);
      const playing = await page.evaluate(() => {
        const video = document.getElementById('miraq-video');
        return { src: video.src.startsWith('blob:'), duration: video.duration, loop: video.loop, controls: video.controls };
      });
      assert.equal(playing.src, true);
      assert.ok(Math.abs(playing.duration - 17.07) < 0.2, `duration ${playing.duration}`);
      assert.equal(playing.loop && playing.controls, true);
      assert.equal(await shown(page, 'miraq-video-modal'), true);
      assert.equal(await shown(page, 'settings-modal'), true, 'the settings dialog stays beneath it');
      assert.equal(await shown(page, 'miraq-video-error'), false);

      const blob_url = await page.evaluate(() => document.getElementById('miraq-video').src);
      await page.click('#miraq-video-close');
      const closed = await page.evaluate((url) => ({
        src: document.getElementById('miraq-video').hasAttribute('src'),
        paused: document.getElementById('miraq-video').paused,
        released: globalThis.revoked_urls.includes(url),
      }), blob_url);
      assert.deepEqual(closed, { src: false, paused: true, released: true });
      assert.equal(await shown(page, 'miraq-video-modal'), false);
      assert.equal(await shown(page, 'settings-modal'), true);

      // the backdrop closes it too; Escape does not
      await play(page);
      await page.waitForFunction(() => document.getElementById('miraq-video').src.startsWith('blob:'));
      await page.evaluate(() => document.getElementById('miraq-video-modal').dispatchEvent(new MouseEvent('click', { bubbles: true })));
      assert.equal(await shown(page, 'miraq-video-modal'), false);
    });
  });

  test('a clip that cannot be fetched shows the error line, and the next opening hides it', async (t) => {
    await with_page(t, {}, async ({ page, problems }) => {
      await page.route('**/assets/miraq.mp4', (route) => route.abort());
      await play(page);
      await page.waitForFunction(() => !document.getElementById('miraq-video-error').classList.contains('hidden'));
      assert.equal(await page.evaluate(() => document.getElementById('miraq-video-error').textContent), LOAD_FAILED);
      // the refused load is the one problem the page reports
      assert.deepEqual(problems.splice(0), ['console: Failed to load resource: net::ERR_FAILED']);
      await page.unroute('**/assets/miraq.mp4');
      await page.click('#miraq-video-close');
      await play(page);
      assert.equal(await shown(page, 'miraq-video-error'), false);
      await page.waitForFunction(() => document.getElementById('miraq-video').readyState >= 2);
    });
  });
});
