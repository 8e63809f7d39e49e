// The list column and the detail panel's states, in headless Chromium with the real core:
// sorting, rows and empty states, favourites, selection and its caches, reloads, dragging.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, wait_for_screen } from './harness.mjs';
import { days_until_expiry, expiry_notice_text } from '../../ui/src/vault/card_expiry.js';

const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';

// A vault holding what `seed` adds; answers the ids of what it added, by name.
const vault_with = (seed = async () => ({})) => async (core) => {
  await core.call('create_vault', { request: { password: PASSWORD } });
  return seed(core);
};

const add_entry = (core, request) => core.call('add_entry', { request: { password: 'pw-real-1', ...request } });

// Makes the page's own module instances reachable as globalThis.__m, for the functions that
// tests run in the page (the page's policy allows no eval, so they cannot be handed over).
const load_modules = (page) => page.evaluate(async () => {
  const load = (name) => import(`/src/${name}.js`);
  globalThis.__m = {
    state: (await load('frame/state')).state,
    lists: await load('vault/lists'),
    selection: await load('vault/selection'),
    reloads: await load('vault/reloads'),
    section: await load('vault/render_section'),
    caches: await load('vault/detail_caches'),
    favorites: await load('vault/favorites'),
    trash: await load('vault/trash_confirm'),
  };
});

// Runs fn(arg) in the page; fn reaches the modules through globalThis.__m.
const in_page = (page, fn, arg) => page.evaluate(fn, arg);

// Shows a section the way the sidebar does.
const show_section = (page, section, folder_filter) => in_page(page, ([s, f]) => {
  const m = globalThis.__m;
  m.state.section = s;
  if (f !== undefined) m.state.folder_filter = f;
  m.section.render_section();
}, [section, folder_filter]);

const search = (page, text) => page.evaluate((t) => {
  document.getElementById('search-input').value = t;
}, text);

// The sidebar's Favorites item, as the sidebar's markup will hold it.
const add_favorites_item = (page) => page.evaluate(() => {
  const item = document.createElement('div');
  item.id = 'sidebar-favorites';
  item.className = 'sidebar-item hidden';
  item.dataset.view = 'favorites';
  document.getElementById('sidebar').appendChild(item);
});

const row_titles = (page) => page.$$eval('#entry-list .entry-item .entry-item-title', (rows) => rows.map((r) => r.textContent));

// Holds the answers to `cmd` (for the given id only, when one is given) until released.
const hold_answers = (page, cmd, id = null) => page.evaluate(([c, i]) => {
  const host = globalThis.__QUORIX__;
  const real = globalThis.__real_invoke ?? host.invoke.bind(host);
  globalThis.__real_invoke = real;
  globalThis.__held = [];
  host.invoke = (command, args) => {
    if (command !== c || (i !== null && args?.id !== i)) return real(command, args);
    return new Promise((resolve, reject) => {
      globalThis.__held.push({ cmd: command, args, release: () => real(command, args).then(resolve, reject) });
    });
  };
}, [cmd, id]);

const held = (page) => page.evaluate(() => globalThis.__held.map((h) => ({ cmd: h.cmd, args: h.args })));
const release_held = (page, index = 0) => page.evaluate((i) => globalThis.__held[i].release(), index);

// The vault screen shows and the lists are in place (the driver answers in order, so the
// reloads started by showing the screen have answered before these).
async function open_vault(page) {
  await wait_for_screen(page, 'vault-screen');
  await load_modules(page);
  await in_page(page, () => globalThis.__m.reloads.reload_all_items());
}

const toast = (page) => page.evaluate(() => {
  const t = document.getElementById('toast-container');
  return { text: t.textContent, error: t.classList.contains('toast-error') };
});

describe('sorting', () => {
  // Records in the core's order; "—" marks what the core leaves out.
  const ENTRIES = [
    { id: 'e1', title: 'beta', created_at: '2024-01-02T00:00:00Z', last_used_at: null, position: 2 },
    { id: 'e2', title: 'Alpha', created_at: '2024-01-03T00:00:00Z', last_used_at: '2024-02-01T00:00:00Z', position: 0 },
    { id: 'e3', title: 'alpha', created_at: '2024-01-01T00:00:00Z', last_used_at: '2024-03-01T00:00:00Z', position: 1 },
    { id: 'e4', title: 'Gamma' },
    { id: 'e5', title: '', created_at: '2024-01-05T00:00:00Z', last_used_at: '2024-01-15T00:00:00Z', position: 3 },
  ];
  const CARDS = [
    { id: 'c1', name: 'visa', created_at: '2024-01-02T00:00:00Z' },
    { id: 'c2', name: 'Amex', created_at: '2024-01-03T00:00:00Z' },
    { id: 'c3', name: 'amex', created_at: '2024-01-01T00:00:00Z' },
    { id: 'c4', name: 'Master' },
  ];
  const CARDS_NEWEST_FIRST = ['Amex', 'visa', 'amex', 'Master'];
  const CASES = [
    { key: 'name_asc', text: 'Name A–Z', entries: ['Untitled', 'Alpha', 'alpha', 'beta', 'Gamma'], cards: ['Amex', 'amex', 'Master', 'visa'] },
    { key: 'name_desc', text: 'Name Z–A', entries: ['Gamma', 'beta', 'Alpha', 'alpha', 'Untitled'], cards: ['visa', 'Master', 'Amex', 'amex'] },
    { key: 'date_desc', text: 'Newest first', entries: ['Untitled', 'Alpha', 'beta', 'alpha', 'Gamma'], cards: CARDS_NEWEST_FIRST },
    { key: 'date_asc', text: 'Oldest first', entries: ['Gamma', 'alpha', 'beta', 'Alpha', 'Untitled'], cards: ['Master', 'amex', 'visa', 'Amex'] },
    { key: 'last_used_desc', text: 'Last used (newest)', entries: ['alpha', 'Alpha', 'Untitled', 'beta', 'Gamma'], cards: CARDS_NEWEST_FIRST },
    { key: 'last_used_asc', text: 'Last used (oldest)', entries: ['beta', 'Gamma', 'Untitled', 'Alpha', 'alpha'], cards: CARDS_NEWEST_FIRST },
    { key: 'manual', text: 'Manual order', entries: ['Alpha', 'Gamma', 'alpha', 'beta', 'Untitled'], cards: CARDS_NEWEST_FIRST },
  ];

  test('the seven keys order logins and cards stably, chosen from the sort bar', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page);
      await in_page(page, ([entries, cards]) => {
        const m = globalThis.__m;
        m.state.entries = entries;
        m.state.cards = cards;
      }, [ENTRIES, CARDS]);
      for (const section of ['entries', 'cards']) {
        await show_section(page, section);
        assert.equal(await page.isVisible('#list-sort-toolbar'), true);
        for (const c of CASES) {
          await page.click('.list-sort-select .custom-select-trigger');
          await page.click(`.list-sort-select .custom-select-option[data-value="${c.key}"]`);
          assert.deepEqual(await row_titles(page), c[section], `${section} by ${c.key}`);
          assert.equal(await page.textContent('.list-sort-select .custom-select-value'), c.text);
        }
      }
      // each section keeps its own key, and the bar shows it again on return
      const keys = await in_page(page, () => [globalThis.__m.state.entry_sort, globalThis.__m.state.card_sort]);
      assert.deepEqual(keys, ['manual', 'manual']);
      await show_section(page, 'totp');
      assert.equal(await page.isVisible('#list-sort-toolbar'), false);
    });
  });
});

describe('rows and empty states', () => {
  const LONG_60 = 'x'.repeat(59) + 'é';
  const ROWS = {
    entries: [
      { id: 'l1', title: 'Mail', username: 'me@example.com', url: 'https://mail.example', icon: 'mail', favorite: true },
      { id: 'l2', title: 'No user', username: '', url: 'https://site.example', icon: 'not-an-icon' },
      { id: 'l3', title: '', username: null, url: null },
    ],
    text_files: [
      { id: 'n1', title: 'Sixty', content: LONG_60 },
      { id: 'n2', title: 'Sixty-one', content: `${LONG_60}y`, favorite: true },
      { id: 'n3', title: 'Emoji', content: `${'😀'.repeat(61)}` },
    ],
    totp_entries: [
      { id: 't1', name: 'GitHub', issuer: 'GitHub Inc' },
      { id: 't2', name: 'Bare', issuer: '' },
    ],
    backup_code_entries: [
      { id: 'b1', name: 'One', issuer: 'Google', code_count: 1, used_count: 0 },
      { id: 'b2', name: 'Many', issuer: '', code_count: 10, used_count: 1 },
    ],
    cards: [
      { id: 'k1', name: 'Today', number_masked: '•••• 4242', brand: 'Visa', cardholder_name: 'Ada Lovelace', expiry_month: 4, expiry_year: 2026 },
      { id: 'k2', name: 'Gone', number_masked: null, expiry_month: 3, expiry_year: 2026, icon: 'shopping' },
      { id: 'k3', name: 'Soon', number_masked: '•••• 1111', expiry_month: 5, expiry_year: 2026 },
      { id: 'k5', name: 'Far', number_masked: '•••• 3333', expiry_month: 6, expiry_year: 2026 },
      { id: 'k6', name: 'Far undated', number_masked: '•••• 5555' },
    ],
  };
  // The page's clock stands at the last day of April 2026.
  const EXPECTED = {
    entries: [ // by name, the empty title first
      ['data-id', 'l3', 'icon icon-entry', 'key', 'Untitled', '—', '', 'Favorite'],
      ['data-id', 'l1', 'icon icon-entry', 'mail', 'Mail', 'me@example.com', '', 'Unfavorite'],
      ['data-id', 'l2', 'icon icon-entry', 'key', 'No user', 'https://site.example', '', 'Favorite'],
    ],
    textFiles: [
      ['data-textfile-id', 'n1', 'icon', 'fileText', 'Sixty', LONG_60, '', 'Favorite'],
      ['data-textfile-id', 'n2', 'icon', 'fileText', 'Sixty-one', `${LONG_60}…`, '', 'Unfavorite'],
      ['data-textfile-id', 'n3', 'icon', 'fileText', 'Emoji', `${'😀'.repeat(60)}…`, '', 'Favorite'],
    ],
    totp: [
      ['data-totp-id', 't1', 'icon icon-totp', 'totp', 'GitHub', 'GitHub Inc', '', 'Favorite'],
      ['data-totp-id', 't2', 'icon icon-totp', 'totp', 'Bare', '2FA', '', 'Favorite'],
    ],
    backupCodes: [
      ['data-backupcode-id', 'b1', 'icon icon-backup', 'backup', 'One', 'Google · 1 code', '', 'Favorite'],
      ['data-backupcode-id', 'b2', 'icon icon-backup', 'backup', 'Many', '10 codes (1 used)', '', 'Favorite'],
    ],
  };
  const ROW_CLASS = { entries: 'entry-item', textFiles: 'entry-item', totp: 'entry-item entry-item-totp', backupCodes: 'entry-item entry-item-backup' };

  const read_rows = (page) => page.$$eval('#entry-list .entry-item', (rows) => rows.map((row) => {
    const attribute = ['data-id', 'data-textfile-id', 'data-totp-id', 'data-backupcode-id', 'data-card-id', 'data-favorite-id']
      .find((a) => row.hasAttribute(a));
    const icon = row.querySelector('.icon');
    const info = row.querySelector('.entry-item-info');
    return {
      row_class: row.className,
      cells: [attribute, row.getAttribute(attribute), icon.className.replace(' icon-injected', ''), icon.dataset.icon,
        info.querySelector('.entry-item-title').textContent, info.querySelector('.entry-item-subtitle').textContent,
        info.querySelector('.card-expiry-badge')?.textContent ?? '', row.querySelector('.entry-star-btn').title],
      badge_class: info.querySelector('.card-expiry-badge')?.className ?? '',
      backup_badge: row.querySelector('.backup-badge')?.textContent ?? null,
    };
  }));

  const read_empty = (page) => page.evaluate(() => {
    const list = document.getElementById('entry-list');
    return {
      list_class: list.className,
      icon: list.querySelector('.empty-state-icon')?.dataset.icon,
      title: list.querySelector('.empty-state-title')?.textContent,
      hint: list.querySelector('.empty-state-hint')?.textContent,
      clear: list.querySelector('#empty-clear-search.btn.btn-ghost.empty-state-clear-search')?.textContent ?? null,
    };
  });

  test('each section draws its rows from the records, under a fixed clock', async (t) => {
    await with_page(t, { core: true, clock: true, prepare: vault_with() }, async ({ page }) => {
      await open_vault(page);
      await page.clock.setFixedTime(new Date(2026, 3, 30, 12, 0));
      await in_page(page, (rows) => Object.assign(globalThis.__m.state, rows), ROWS);
      for (const [section, expected] of Object.entries(EXPECTED)) {
        await show_section(page, section);
        const rows = await read_rows(page);
        assert.deepEqual(rows.map((r) => r.cells), expected, section);
        for (const r of rows) assert.equal(r.row_class, ROW_CLASS[section]);
        const stars = await page.$$eval('#entry-list .entry-star-btn', (b) => b.map((s) => s.classList.contains('active')));
        assert.deepEqual(stars, expected.map((e) => e[7] === 'Unfavorite'), `${section} stars`);
      }
      await show_section(page, 'backupCodes');
      assert.deepEqual((await read_rows(page)).map((r) => r.backup_badge), ['1', '10']);

      const holder = await page.evaluate(async () => (await import('/src/items/card_detail.js')).mask_cardholder('Ada Lovelace'));
      await show_section(page, 'cards');
      assert.equal(await page.getAttribute('#entry-list', 'class'), 'entry-list entry-list-cards');
      const cards = await read_rows(page);
      // by name: Far, Far undated, Gone, Soon, Today
      assert.deepEqual(cards.map((r) => [r.cells[1], r.cells[3], r.cells[5], r.cells[6], r.badge_class]), [
        ['k5', 'credit', '•••• 3333', '', ''],
        ['k6', 'credit', '•••• 5555', '', ''],
        ['k2', 'shopping', '••••', 'Expired', 'card-expiry-badge card-expiry-expired'],
        ['k3', 'credit', '•••• 1111', 'Expires in 31 days', 'card-expiry-badge card-expiry-soon'],
        ['k1', 'credit', `•••• 4242 · Visa · ${holder}`, 'Expires today', 'card-expiry-badge card-expiry-soon'],
      ]);
      assert.equal(await page.$('#cards-good-standing'), null, 'some card is near its expiry');
      // the banner is judged on the cards the search leaves
      for (const [q, banner] of [['far', true], ['far undated', false], ['', false]]) {
        await search(page, q);
        await in_page(page, () => globalThis.__m.lists.render_card_list());
        assert.equal(await page.isVisible('#cards-good-standing'), banner, `banner for "${q}"`);
      }
      await search(page, 'far');
      await in_page(page, () => globalThis.__m.lists.render_card_list());
      assert.equal(await page.textContent('#cards-good-standing'), 'All cards in good standing');
    });
  });

  const EMPTY = {
    entries: ['entry-list', 'key', 'No matching entries', 'No entries yet', 'Click "Add entry" to create your first one'],
    textFiles: ['entry-list', 'fileText', 'No matching notes', 'No secure notes yet', 'Click "New note" to create one'],
    totp: ['entry-list entry-list-totp', 'totp', 'No matching 2FA codes', 'No 2FA codes yet', 'Click "Add 2FA" to add Google Authenticator, GitHub, etc.'],
    backupCodes: ['entry-list entry-list-backup', 'backup', 'No matching backup codes', 'No backup codes yet', 'Click "Add backup codes" to store 2FA recovery codes'],
    cards: ['entry-list entry-list-cards', 'credit', 'No matching cards', 'No cards yet', 'Click "Add card" to store debit or credit cards'],
    favorites: ['entry-list', 'star', 'No matching favorites', 'No favorites yet', 'Star any item to see it here'],
  };

  test('empty sections, with and without a search; "Clear search" empties the box', async (t) => {
    const seed = async (core) => ({ id: await add_entry(core, { title: 'Only entry' }) });
    await with_page(t, { core: true, prepare: vault_with(seed) }, async ({ page }) => {
      await open_vault(page);
      await page.waitForSelector('#entry-list .entry-item');
      for (const [section, [list_class, icon, searching, empty, hint]] of Object.entries(EMPTY)) {
        await search(page, '');
        await show_section(page, section);
        if (section !== 'entries') {
          assert.deepEqual(await read_empty(page), {
            list_class: list_class.replace('entry-list', 'entry-list empty-state'), icon, title: empty, hint, clear: null,
          }, section);
        }
        await search(page, 'zzz');
        await show_section(page, section);
        assert.deepEqual(await read_empty(page), {
          list_class: list_class.replace('entry-list', 'entry-list empty-state'), icon, title: searching,
          hint: 'Try a different search or check spelling.', clear: 'Clear search',
        }, `${section} searching`);
      }
      await show_section(page, 'entries');
      await page.click('#empty-clear-search');
      assert.equal(await page.inputValue('#search-input'), '');
      assert.deepEqual(await row_titles(page), ['Only entry']);
    });
  });

  test('vault texts holding markup show as the same text in the rows', async (t) => {
    const hostile = '<img src=x onerror="globalThis.__pwned = 1">';
    const seed = async (core) => {
      await add_entry(core, { title: hostile, username: hostile });
      await core.call('add_card', { request: { name: hostile, brand: hostile, number: '4242424242424242' } });
    };
    await with_page(t, { core: true, prepare: vault_with(seed) }, async ({ page }) => {
      await open_vault(page);
      await page.waitForSelector('#entry-list .entry-item');
      assert.equal(await page.textContent('#entry-list .entry-item-subtitle'), hostile);
      await show_section(page, 'cards');
      await page.waitForSelector('#entry-list .entry-item-card');
      assert.equal(await page.textContent('#entry-list .entry-item-title'), hostile);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#entry-list img').length + (globalThis.__pwned ?? 0)), 0);
    });
  });
});

describe('card expiry days', () => {
  const CASES = [
    { name: 'last day of the month', today: [2026, 3, 30], card: [4, 2026], days: 0, text: 'Expires today' },
    { name: 'month ended yesterday', today: [2026, 4, 1], card: [4, 2026], days: -1, text: 'Expired' },
    { name: 'one day left', today: [2026, 3, 29], card: [4, 2026], days: 1, text: 'Expires in 1 day' },
    { name: 'sixty days', today: [2026, 4, 1], card: [6, 2026], days: 60, text: 'Expires in 60 days' },
    { name: 'sixty-one days', today: [2026, 3, 30], card: [6, 2026], days: 61, text: '' },
    { name: 'leap February', today: [2028, 1, 29], card: [2, 2028], days: 0, text: 'Expires today' },
    { name: 'month in text form', today: [2026, 3, 30], card: ['4', '2026'], days: 0, text: 'Expires today' },
    { name: 'no year', today: [2026, 3, 30], card: [4, null], days: null, text: '' },
    { name: 'month 13', today: [2026, 3, 30], card: [13, 2026], days: null, text: '' },
  ];
  for (const c of CASES) {
    test(c.name, () => {
      const today = new Date(...c.today, 15, 30);
      const card = { expiry_month: c.card[0], expiry_year: c.card[1] };
      assert.equal(days_until_expiry(card, today), c.days);
      assert.equal(expiry_notice_text(card, today), c.text);
    });
  }

  test('counts calendar days across the autumn clock change', () => {
    const zone = process.env.TZ;
    process.env.TZ = 'Europe/Berlin';
    try {
      // 25 October 2026 has 25 hours there; a week before the end of October is still 7 days
      assert.equal(days_until_expiry({ expiry_month: 10, expiry_year: 2026 }, new Date(2026, 9, 24)), 7);
      assert.equal(days_until_expiry({ expiry_month: 3, expiry_year: 2026 }, new Date(2026, 2, 28)), 3);
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });
});
