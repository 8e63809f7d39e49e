// The settings dialog in headless Chromium with the real core: what typed numbers become in the
// vault and on the page, the switches, the live theme preview, the "Last unlocked" words, and
// which closings save.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, wait_for_screen } from './harness.mjs';
import {
  MASTER, clear_toast, count_calls, get_state, hold_commands, release_held, toast, until, vault_with,
} from './login_helpers.mjs';

const with_page = page_suite({ before, after });

const empty_vault = vault_with([]);

// The page's state, reachable from a polled condition (such a condition cannot await an import).
async function open_vault_screen(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(async () => {
    document.documentElement.dataset.reducedMotion = 'true';
    globalThis.__state = (await import('/src/frame/state.js')).state;
    globalThis.__settings = await import('/src/dialogs/settings.js');
  });
}

const is_open = (page, id) => page.evaluate((i) => !document.getElementById(i).classList.contains('hidden'), id);

const form_loaded = (page) => page.waitForFunction(() => globalThis.__settings.settings_form_loaded());

async function open_settings(page) {
  await page.click('#settings-btn');
  await form_loaded(page);
}

// Done (or another saving close) was pressed: waits until the save has answered.
const save_finished = (page) => page.waitForFunction(() => !globalThis.__settings.settings_saving());

async function done(page) {
  await page.click('#settings-close');
  await save_finished(page);
}

const NUMBER_IDS = ['setting-lock-timeout', 'setting-clipboard-clear', 'setting-reveal-timeout'];
const STORED_KEYS = ['lock_timeout_secs', 'clipboard_clear_secs', 'reveal_timeout_secs'];
const PAGE_KEYS = ['lock_timeout_ms', 'clipboard_clear_ms', 'reveal_timeout_ms'];

const SWITCH_IDS = [
  'toggle-lock-minimize', 'toggle-lock-blur', 'toggle-remember-view-password',
  'toggle-secure-mode', 'toggle-hide-backup-codes', 'toggle-reduced-motion',
];
const SWITCH_KEYS = [
  'lock_on_minimize', 'lock_on_blur', 'remember_view_password_session', 'secure_mode', 'hide_backup_codes', 'reduced_motion',
];

const switch_states = (page) => page.evaluate((ids) => ids.map((id) => {
  const toggle = document.getElementById(id);
  return [toggle.classList.contains('active'), toggle.getAttribute('aria-pressed'), toggle.getAttribute('aria-checked')];
}), SWITCH_IDS);

const stored = async (core, keys) => {
  const settings = await core.call('get_settings');
  return keys.map((k) => settings[k]);
};

describe('saving the form', () => {
  // typed into lock, clipboard and reveal → what the vault keeps (seconds); the page then acts
  // on the same values in milliseconds
  const NUMBER_CASES = [
    { typed: ['', '', ''], kept: [300, 30, 5] },
    { typed: ['0', '0', '0'], kept: [300, 30, 5] },
    { typed: ['10', '200', '45'], kept: [30, 200, 45] },
    { typed: ['-5', '-1', '-5'], kept: [30, 5, 3] },
    { typed: ['99999', '400', '100'], kept: [3600, 300, 60] },
    { typed: ['2.9', '7.5', '4'], kept: [30, 7, 4] },
  ];

  test('typed numbers are kept within the core\'s bounds, and page and vault agree', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, core }) => {
      await open_vault_screen(page);
      let before = [300, 30, 5];
      for (const c of NUMBER_CASES) {
        await open_settings(page);
        const shown = await page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), NUMBER_IDS);
        assert.deepEqual(shown, before.map(String), 'each opening shows what the vault keeps');
        for (const [i, id] of NUMBER_IDS.entries()) await page.fill(`#${id}`, c.typed[i]);
        // one change beside the numbers, which an out-of-range number must not cost
        await page.click('#toggle-secure-mode');
        const secure_before = (await core.call('get_settings')).secure_mode;
        await done(page);
        assert.deepEqual(await stored(core, STORED_KEYS), c.kept, `typed ${JSON.stringify(c.typed)}`);
        assert.equal((await core.call('get_settings')).secure_mode, !secure_before);
        const on_page = await Promise.all(PAGE_KEYS.map((k) => get_state(page, k)));
        assert.deepEqual(on_page, c.kept.map((s) => s * 1000));
        before = c.kept;
      }
      assert.equal(await page.textContent('#settings-app-version'), 'v0.1.0');
      assert.equal(await page.textContent('#settings-app-name'), 'Quorix');
    });
  });

  test('all six switches go to the vault and come back; a switch clicked twice is as before', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, core }) => {
      await open_vault_screen(page);
      await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'false'; });
      await open_settings(page);
      const off = SWITCH_IDS.map(() => [false, 'false', 'false']);
      const on = SWITCH_IDS.map(() => [true, 'true', 'true']);
      assert.deepEqual(await switch_states(page), off);
      // half by the switch itself, half by the words of its row
      for (const [i, id] of SWITCH_IDS.entries()) {
        await page.click(i % 2 === 0 ? `#${id}` : `#${id}-label`);
      }
      assert.deepEqual(await switch_states(page), on);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.reducedMotion), 'false',
        'reduced motion waits for the dialog to close');
      await done(page);
      assert.deepEqual(await stored(core, SWITCH_KEYS), SWITCH_KEYS.map(() => true));
      assert.equal(await page.evaluate(() => document.documentElement.dataset.reducedMotion), 'true');
      for (const key of ['lock_on_minimize', 'lock_on_blur', 'remember_view_password', 'hide_backup_codes']) {
        assert.equal(await get_state(page, key), true, key);
      }

      await open_settings(page);
      assert.deepEqual(await switch_states(page), on);
      for (const id of SWITCH_IDS) {
        await page.click(`#${id}`);
        await page.click(`#${id}`);
      }
      assert.deepEqual(await switch_states(page), on);
      // a click in the row beside its words does nothing
      await page.click('.settings-row-toggle[data-toggle="toggle-secure-mode"]', { position: { x: 2, y: 2 } });
      assert.deepEqual(await switch_states(page), on);
      for (const id of SWITCH_IDS) await page.click(`#${id}`);
      await done(page);
      assert.deepEqual(await stored(core, SWITCH_KEYS), SWITCH_KEYS.map(() => false));
      assert.equal(await page.evaluate(() => document.documentElement.dataset.reducedMotion), 'false');
    });
  });

  test('a failed save says so after Done, Escape and the backdrop; Escape saves like Done', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, core }) => {
      await open_vault_screen(page);
      await open_settings(page);
      await page.fill('#setting-lock-timeout', '600');
      await core.call('lock');
      await done(page);
      assert.deepEqual(await toast(page), ['error', 'Failed to save settings: Vault is locked']);
      assert.equal(await get_state(page, 'lock_timeout_ms'), 600_000, 'the page keeps what it applied');

      await core.call('unlock', { request: { password: MASTER } });
      await open_settings(page);
      await page.fill('#setting-lock-timeout', '700');
      await page.keyboard.press('Escape');
      await save_finished(page);
      assert.equal(await is_open(page, 'settings-modal'), false);
      assert.deepEqual(await stored(core, ['lock_timeout_secs']), [700]);

      await open_settings(page);
      await clear_toast(page);
      await core.call('lock');
      await page.mouse.click(4, 4);
      await save_finished(page);
      assert.equal(await is_open(page, 'settings-modal'), false);
      assert.deepEqual(await toast(page), ['error', 'Failed to save']);
    });
  });
});

describe('a form that did not load', () => {
  test('closing after get_settings failed, or while it is held, sends nothing', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, core, invocations }) => {
      await open_vault_screen(page);
      await core.call('lock');
      await page.evaluate(async () => (await import('/src/dialogs/settings.js')).open_settings());
      assert.equal(await is_open(page, 'settings-modal'), true);
      await page.fill('#setting-lock-timeout', '900');
      await page.click('#settings-close');
      assert.equal(await is_open(page, 'settings-modal'), false);

      await core.call('unlock', { request: { password: MASTER } });
      await hold_commands(page, 'get_settings');
      const asked = count_calls(invocations, 'get_settings');
      await page.click('#settings-btn');
      await page.fill('#setting-lock-timeout', '900');
      await page.click('#settings-close');
      assert.equal(await is_open(page, 'settings-modal'), false);
      await release_held(page);
      await until(() => count_calls(invocations, 'get_settings') === asked + 1);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.equal(await is_open(page, 'settings-modal'), false, 'the late answer opens nothing');
      assert.equal(await page.evaluate(() => globalThis.__settings.settings_form_loaded()), false);
      assert.equal(count_calls(invocations, 'update_settings'), 0);
      assert.equal(await get_state(page, 'lock_timeout_ms'), 300_000);
    });
  });

  test('an opening waits for the save still in flight, then shows what it saved', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, invocations }) => {
      await open_vault_screen(page);
      await open_settings(page);
      await hold_commands(page, 'update_settings');
      await page.fill('#setting-clipboard-clear', '90');
      await page.click('#settings-close');
      const asked = count_calls(invocations, 'get_settings');
      await page.click('#settings-btn');
      await page.waitForTimeout(50);
      assert.equal(count_calls(invocations, 'get_settings'), asked, 'no load before the save answered');
      await release_held(page);
      await form_loaded(page);
      assert.equal(await page.inputValue('#setting-clipboard-clear'), '90');
    });
  });
});

describe('appearance and the buttons that lead on', () => {
  const theme = (page) => page.evaluate(() => [document.documentElement.dataset.theme, document.documentElement.dataset.density]);

  async function pick(page, select, value) {
    await page.click(`.custom-select[data-select="${select}"] .custom-select-trigger`);
    await page.click(`.custom-select[data-select="${select}"] .custom-select-option[data-value="${value}"]`);
  }

  test('a picked theme shows at once; leaving through Export keeps it shown but unsaved; Done saves the form', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, core, invocations }) => {
      await open_vault_screen(page);
      await open_settings(page);
      await pick(page, 'setting-theme', 'light');
      await pick(page, 'setting-density', 'compact');
      assert.deepEqual(await theme(page), ['light', 'compact']);
      assert.deepEqual(await stored(core, ['theme', 'density']), ['dark', 'comfortable']);

      await page.click('#export-btn');
      assert.equal(await is_open(page, 'settings-modal'), false);
      assert.equal(await is_open(page, 'export-modal'), true);
      assert.deepEqual(await theme(page), ['light', 'compact']);
      assert.equal(count_calls(invocations, 'update_settings'), 0);
      await page.click('#export-cancel');

      await open_settings(page);
      assert.equal(await page.textContent('.custom-select[data-select="setting-theme"] .custom-select-value'), 'Dark');
      assert.equal(await page.inputValue('#setting-density'), 'comfortable');
      await done(page);
      assert.deepEqual(await theme(page), ['dark', 'comfortable']);
      assert.deepEqual(await stored(core, ['theme', 'density']), ['dark', 'comfortable']);
    });
  });

  // each of these closes the settings without saving and shows what it leads to
  const LEADS_ON = [
    { button: 'security-info-btn', shows: 'security-modal' },
    { button: 'change-password-btn', shows: 'change-password-modal' },
    { button: 'settings-onboarding-replay', shows: 'onboarding-screen' },
  ];

  test('the vault-wide buttons close the settings unsaved', async (t) => {
    await with_page(t, { core: true, prepare: empty_vault }, async ({ page, invocations }) => {
      await open_vault_screen(page);
      for (const c of LEADS_ON) {
        await open_settings(page);
        await page.fill('#setting-lock-timeout', '999');
        await page.click(`#${c.button}`);
        assert.equal(await is_open(page, 'settings-modal'), false, c.button);
        assert.equal(await is_open(page, c.shows), true, c.button);
        await page.evaluate((id) => document.getElementById(id).classList.add('hidden'), c.shows);
      }
      assert.equal(await is_open(page, 'vault-screen'), true, 'the replay lies over the vault');
      assert.equal(count_calls(invocations, 'update_settings'), 0);
      assert.equal(await get_state(page, 'lock_timeout_ms'), 300_000);
    });
  });
});

describe('last unlocked', () => {
  const NOW = Date.parse('2026-06-15T12:00:00.000Z');
  const ago = (ms) => new Date(NOW - ms).toISOString();
  const MIN = 60_000;
  const HOUR = 60 * MIN;
  const DAY = 24 * HOUR;
  const CASES = [
    [null, '—'], ['', '—'], ['yesterday-ish', '—'],
    [ago(-5 * MIN), 'Just now'], [ago(59_000), 'Just now'],
    [ago(MIN), '1 min ago'], [ago(59 * MIN), '59 min ago'],
    [ago(90 * MIN), '1 hr ago'], [ago(DAY - 1), '23 hr ago'],
    [ago(25 * HOUR), '1 day ago'], [ago(2 * DAY), '2 days ago'], [ago(7 * DAY - 1), '6 days ago'],
  ];

  test('the row says how long ago, under a fixed clock; past a week the local date and time', async (t) => {
    await with_page(t, { clock: true }, async ({ page }) => {
      await page.clock.setFixedTime(NOW);
      const seen = await page.evaluate(async (cases) => {
        const { format_relative_time } = await import('/src/dialogs/relative_time.js');
        return cases.map(([stored]) => format_relative_time(stored));
      }, CASES);
      assert.deepEqual(seen, CASES.map(([, words]) => words));

      // eight days back, as a local time of the page's own zone
      const eight_days = await page.evaluate(() => new Date(2026, 5, 7, 9, 5).toISOString());
      await page.evaluate((v) => localStorage.setItem('quorix_last_unlock', v), eight_days);
      // the row is written before anything is asked of the core, so no vault is needed here
      await page.evaluate(async () => (await import('/src/dialogs/settings.js')).open_settings());
      assert.equal(await page.textContent('#setting-last-unlock'), 'Jun 7, 2026 09:05 AM');
    });
  });
});
