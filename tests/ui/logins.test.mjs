// The login detail view in headless Chromium with the real core: what it draws, copying under
// the password to reveal, the timed reveal, opening the URL, favourite, delete, and a view drawn
// from a list record before the full record arrived.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';
import {
  MASK, answer_reveal_prompt, clear_toast, clipboard_writes, count_calls, draw_record, get_state, hold_commands,
  ids_by_title, is_reveal_prompt_open, list_record, lock_page, open_login, open_vault, pause_clock, record,
  release_held, set_state, toast, until, vault_with, with_view_password,
} from './login_helpers.mjs';

const with_page = page_suite({ before, after });
const remask_pending = (page) => page.evaluate(async () => (await import('/src/items/login_detail.js')).password_remask_pending());

// What a person sees in the panel, read from the page.
function read_detail(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('detail-panel');
    const box = panel.querySelector('.detail-password .value');
    const badge = box.querySelector('.pwd-strength');
    return {
      icon: panel.querySelector('.icon-entry-detail [data-icon]').getAttribute('data-icon'),
      title: panel.querySelector('.detail-entry-header h2').textContent,
      rows: [...panel.querySelectorAll('.detail-field > label')].map((l) => l.textContent),
      values: [...panel.querySelectorAll('.detail-field .value')].map((v) => v.querySelector('span').textContent),
      masked: box.classList.contains('masked'),
      badge: badge ? [badge.className, badge.textContent] : null,
      open_url: panel.querySelector('.open-url-btn')?.getAttribute('data-url') ?? null,
      buttons: [...panel.querySelectorAll('.copy-btn, .reveal-btn')].map((b) => b.getAttribute('data-kind') ?? 'reveal'),
      favorite: document.getElementById('entry-favorite-btn').textContent,
      markup_from_text: panel.querySelectorAll('img, b, script').length,
    };
  });
}

const ROWS_ALL = ['Username', 'Password', 'URL', 'Notes', 'Attachments'];
const ROWS_NO_NOTES = ['Username', 'Password', 'URL', 'Attachments'];
const BUTTONS = ['username', 'password', 'reveal'];

const DRAWN = [
  {
    request: { title: 'GitHub', username: 'octo', password: 'Abcdefgh1!', url: 'github.com/login', notes: 'two\nlines', icon: 'code' },
    seen: { icon: 'code', title: 'GitHub', rows: ROWS_ALL, values: ['octo', MASK, 'github.com/login', 'two\nlines'],
      badge: ['pwd-strength pwd-strength-strong', 'Strong'], open_url: 'github.com/login' },
  },
  {
    request: { title: 'Bare' },
    seen: { icon: 'key', title: 'Bare', rows: ROWS_NO_NOTES, values: ['—', '—', '—'], badge: null, open_url: null },
  },
  {
    request: { title: 'Three letters', password: 'abc' },
    seen: { icon: 'key', title: 'Three letters', rows: ROWS_NO_NOTES, values: ['—', MASK, '—'],
      badge: ['pwd-strength pwd-strength-weak', 'Weak'], open_url: null },
  },
  {
    request: { title: 'Fair one', password: 'abcdEFGH' },
    seen: { icon: 'key', title: 'Fair one', rows: ROWS_NO_NOTES, values: ['—', MASK, '—'],
      badge: ['pwd-strength pwd-strength-fair', 'Fair'], open_url: null },
  },
  {
    request: { title: 'Good one', password: 'Abcdefgh1', icon: 'globe' },
    seen: { icon: 'globe', title: 'Good one', rows: ROWS_NO_NOTES, values: ['—', MASK, '—'],
      badge: ['pwd-strength pwd-strength-good', 'Good'], open_url: null },
  },
  {
    request: { title: '<img src=x onerror=alert(1)>', username: '<b>bold</b>', notes: '<script>alert(2)</script>' },
    seen: { icon: 'key', title: '<img src=x onerror=alert(1)>', rows: ROWS_ALL,
      values: ['<b>bold</b>', '—', '—', '<script>alert(2)</script>'], badge: null, open_url: null },
  },
];

describe('drawing a login', () => {
  test('each kind of login draws its rows, "—" for what is empty, the icon or the key, and the strength badge', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(DRAWN.map((d) => d.request)) }, async ({ page, core }) => {
      await open_vault(page);
      const ids = await ids_by_title(core);
      for (const { request, seen } of DRAWN) {
        await open_login(page, ids[request.title]);
        const drawn = await read_detail(page);
        assert.deepEqual(drawn, { ...seen, masked: true, buttons: BUTTONS, favorite: 'Favorite', markup_from_text: 0 }, request.title);
      }
      // what the core would not store: an empty title and an icon no longer offered
      await draw_record(page, { id: 'f5e0c1d2-0000-4000-8000-000000000001', title: '', icon: 'template-gone', password: null, favorite: true });
      assert.deepEqual(await read_detail(page), {
        icon: 'key', title: 'Untitled', rows: ROWS_NO_NOTES, values: ['—', '—', '—'], masked: true, badge: null,
        open_url: null, buttons: BUTTONS, favorite: 'Unfavorite', markup_from_text: 0,
      });
      // no password, no username: the buttons are there and do nothing
      await clear_toast(page);
      for (const selector of ['.copy-btn[data-kind="username"]', '.copy-btn[data-kind="password"]', '.reveal-btn']) await page.click(selector);
      assert.deepEqual([await clipboard_writes(page), await toast(page), (await read_detail(page)).values[1]], [[], null, '—']);
    });
  });
});

const SECRET = 'Abcdefgh1!';
const LOGIN = { title: 'Mail', username: 'me@example.com', password: SECRET };

describe('copying and revealing', () => {
  // view password set? × row revealed? → what Copy password does
  const GATING = [
    { view_password: false, revealed: false, copied: true },
    { view_password: false, revealed: true, copied: true },
    { view_password: true, revealed: false, copied: false },
    { view_password: true, revealed: true, copied: true },
  ];
  for (const view_password of [false, true]) {
    test(`copy ${view_password ? 'with' : 'without'} a password to reveal: masked and revealed, password and username`, async (t) => {
      const prepare = view_password ? vault_with([LOGIN], with_view_password) : vault_with([LOGIN]);
      await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
        await open_vault(page);
        const id = (await ids_by_title(core)).Mail;
        await open_login(page, id);
        for (const row of GATING.filter((g) => g.view_password === view_password)) {
          if (row.revealed) {
            await page.click('.reveal-btn');
            assert.equal(await is_reveal_prompt_open(page), view_password, 'the prompt asks only when a password to reveal is set');
            if (view_password) await answer_reveal_prompt(page);
            assert.equal(await page.textContent('.pwd-display'), SECRET);
          }
          await clear_toast(page);
          const writes = (await clipboard_writes(page)).length;
          const touches = count_calls(invocations, 'touch_entry_used');
          await set_state(page, { section: 'entries' });
          await page.click('.copy-btn[data-kind="password"]');
          await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
          const label = JSON.stringify(row);
          if (row.copied) {
            assert.deepEqual(await toast(page), ['success', 'Copied!'], label);
            assert.deepEqual((await clipboard_writes(page)).slice(writes), [SECRET], label);
            await until(() => count_calls(invocations, 'touch_entry_used') === touches + 1);
            assert.match((await list_record(page, id)).last_used_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
          } else {
            assert.deepEqual(await toast(page), ['error', 'Password is locked. Enter password to reveal to copy.'], label);
            assert.equal((await clipboard_writes(page)).length, writes, label);
            assert.equal(count_calls(invocations, 'touch_entry_used'), touches, label);
            assert.equal(await is_reveal_prompt_open(page), false, 'copying never opens the prompt');
          }
          if (row.revealed) await page.click('.reveal-btn');
          assert.equal(await page.textContent('.pwd-display'), MASK);
        }
        // the username is never refused
        await page.click('.copy-btn[data-kind="username"]');
        await page.waitForFunction(() => globalThis.__quorixTest.record.clipboard_text === 'me@example.com');
        const used = (await core.call('get_entry', { id })).last_used_at;
        assert.ok(used, 'the core recorded the use');
      });
    });
  }

  test('the password masks again the reveal time after the latest reveal, at once on a second press, and on lock', async (t) => {
    const prepare = vault_with([LOGIN], ['update_settings', { request: { reveal_timeout_secs: 3 } }]);
    await with_page(t, { core: true, clock: true, prepare }, async ({ page, core }) => {
      await open_vault(page);
      await open_login(page, (await ids_by_title(core)).Mail);
      await pause_clock(page);
      const shown = async () => [await page.textContent('.pwd-display'),
        await page.evaluate(() => document.querySelector('.detail-password .value').classList.contains('masked'))];
      await page.click('.reveal-btn');
      assert.deepEqual(await shown(), [SECRET, false]);
      await page.clock.runFor(2_000);
      await page.click('.reveal-btn');
      assert.deepEqual(await shown(), [MASK, true], 'a second press masks at once');
      await page.click('.reveal-btn');
      await page.clock.runFor(2_999);
      assert.deepEqual(await shown(), [SECRET, false], 'timed from the latest reveal');
      await page.clock.runFor(1);
      assert.deepEqual(await shown(), [MASK, true]);
      assert.equal(await remask_pending(page), false);

      // a lock takes the login out of the detail and drops the timer of a shown password
      await page.click('.reveal-btn');
      await lock_page(page);
      assert.equal(await page.$('.pwd-display'), null);
      assert.equal(await remask_pending(page), false);
    });
  });
});

describe('opening the URL', () => {
  const URLS = [
    ['example.com', 'https://example.com'],
    ['http://example.com/a', 'http://example.com/a'],
    ['HTTPS://EXAMPLE.COM', 'HTTPS://EXAMPLE.COM'],
    ['hTtP://mixed.example', 'hTtP://mixed.example'],
    ['ftp://files.example.com', 'https://ftp://files.example.com'],
    [' spaced.example ', 'https:// spaced.example '],
    ['https:/one-slash', 'https://https:/one-slash'],
  ];
  test('the stored URL opens with https:// in front unless it names http or https; a refusal shows the host\'s words', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([{ title: 'Site', url: 'example.com' }]) }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const id = (await ids_by_title(core)).Site;
      await open_login(page, id);
      const touches = count_calls(invocations, 'touch_entry_used');
      for (const [url] of URLS) {
        await draw_record(page, { id, title: 'Site', url, password: null });
        await page.click('.open-url-btn');
      }
      await page.waitForFunction((n) => globalThis.__quorixTest.record.urls.length === n, URLS.length);
      assert.deepEqual((await record(page)).urls, URLS.map(([, opened]) => opened));
      assert.equal(count_calls(invocations, 'touch_entry_used'), touches, 'opening is not a use');

      for (const [refusal, shown] of [['Refused: not a web address', 'Refused: not a web address'], ['', 'Failed to open URL']]) {
        await page.evaluate((text) => { globalThis.__QUORIX__.opener.openUrl = async () => { throw text; }; }, refusal);
        await clear_toast(page);
        await page.click('.open-url-btn');
        await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
        assert.deepEqual(await toast(page), ['error', shown]);
      }
    });
  });
});

describe('favourite and delete', () => {
  test('favourite flips at once, is stored, and flips back with a toast when the core refuses', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([LOGIN]) }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const id = (await ids_by_title(core)).Mail;
      await open_login(page, id);
      await page.click('.reveal-btn');
      await page.click('#entry-favorite-btn');
      assert.equal(await page.textContent('#entry-favorite-btn'), 'Unfavorite');
      assert.equal(await page.textContent('.pwd-display'), MASK, 'drawn anew, masked');
      assert.equal((await list_record(page, id)).favorite, true, 'the list row flips with the star');
      await until(() => invocations.some((i) => i.cmd === 'update_entry'));
      const sent = invocations.filter((i) => i.cmd === 'update_entry').at(-1).args.request;
      assert.deepEqual(sent, { id, favorite: true });
      assert.equal((await core.call('get_entry', { id })).favorite, true);

      await core.call('lock');
      await clear_toast(page);
      await page.click('#entry-favorite-btn');
      await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
      assert.deepEqual(await toast(page), ['error', 'Failed to update favorite']);
      assert.equal(await page.textContent('#entry-favorite-btn'), 'Unfavorite');
      assert.equal((await list_record(page, id)).favorite, true);
    });
  });

  test('delete asks first; No changes nothing, Yes empties the panel and the list; a refusal shows an error', async (t) => {
    const entries = [LOGIN, { title: 'Second' }];
    await with_page(t, { core: true, prepare: vault_with(entries) }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const ids = await ids_by_title(core);
      await open_login(page, ids.Mail);
      await page.click('#delete-entry-btn');
      assert.equal(await page.textContent('#delete-confirm-message'), 'Move this entry to trash?');
      await page.click('#delete-confirm-cancel');
      assert.equal(count_calls(invocations, 'delete_entry'), 0);
      assert.equal(await page.getAttribute('#detail-panel', 'data-entry-id'), ids.Mail);

      await page.click('#delete-entry-btn');
      await page.click('#delete-confirm-ok');
      await page.waitForFunction(() => document.getElementById('detail-panel').classList.contains('empty'));
      assert.equal(await page.textContent('#detail-panel'), 'Select an entry');
      assert.equal(await get_state(page, 'selected_entry_id'), null);
      await until(() => page.evaluate(async () => (await import('/src/frame/state.js')).state.entries.length === 1));
      assert.deepEqual(Object.keys(await ids_by_title(core)), ['Second']);

      await open_login(page, ids.Second);
      await core.call('lock');
      await clear_toast(page);
      await page.click('#delete-entry-btn');
      await page.click('#delete-confirm-ok');
      await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
      assert.deepEqual(await toast(page), ['error', 'Vault is locked']);
      assert.equal(await page.getAttribute('#detail-panel', 'data-entry-id'), ids.Second);
    });
  });
});

describe('a login drawn from its list record', () => {
  const partial_of = (listed) => ({ ...listed, password: ' ', partial: true });

  test('copy, reveal, edit and the badge wait for the full record; the placeholder goes nowhere', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([LOGIN]) }, async ({ page, core }) => {
      await open_vault(page);
      const id = (await ids_by_title(core)).Mail;
      const listed = await list_record(page, id);
      assert.equal(listed.password, null);

      await hold_commands(page, 'get_entry');
      await draw_record(page, partial_of(listed));
      assert.deepEqual([await page.textContent('.pwd-display'), await page.$('.pwd-strength')], [MASK, null], 'no badge from a placeholder');
      await page.click('.copy-btn[data-kind="password"]');
      assert.deepEqual(await clipboard_writes(page), [], 'waits for the full record');
      await release_held(page);
      await page.waitForFunction(() => globalThis.__quorixTest.record.clipboard.length > 0);
      assert.deepEqual(await clipboard_writes(page), [SECRET]);
      assert.equal(await page.textContent('.pwd-strength'), 'Strong', 'the badge of the real password');

      await draw_record(page, partial_of(listed));
      await page.click('.reveal-btn');
      await release_held(page);
      await page.waitForFunction((s) => document.querySelector('.pwd-display').textContent === s, SECRET);

      await draw_record(page, partial_of(listed));
      await page.click('#edit-entry-btn');
      assert.equal(await page.isVisible('#entry-modal'), false, 'the editor waits too');
      await release_held(page);
      await page.waitForSelector('#entry-modal:not(.hidden)');
      assert.equal(await page.inputValue('#entry-password'), SECRET);
      assert.equal(await page.inputValue('#entry-id'), id);

      // what the page cannot fetch is not guessed at
      await page.click('#modal-cancel');
      await draw_record(page, partial_of(listed));
      await core.call('lock');
      await clear_toast(page);
      await page.click('.copy-btn[data-kind="password"]');
      await release_held(page);
      await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
      assert.deepEqual(await toast(page), ['error', 'Vault is locked']);
      assert.ok(!(await clipboard_writes(page)).includes(' '));
      assert.equal(await page.textContent('.pwd-display'), MASK);
    });
  });

  test('with a password to reveal, a partial view refuses the copy once the full record shows it is masked', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([LOGIN], with_view_password) }, async ({ page, core }) => {
      await open_vault(page);
      const id = (await ids_by_title(core)).Mail;
      await draw_record(page, partial_of(await list_record(page, id)));
      await clear_toast(page);
      await page.click('.copy-btn[data-kind="password"]');
      await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
      assert.deepEqual(await toast(page), ['error', 'Password is locked. Enter password to reveal to copy.']);
      assert.deepEqual(await clipboard_writes(page), []);
    });
  });
});
