// The list column and the detail panel's states, in headless Chromium with the real core:
// sorting, rows and empty states, favourites, selection and its caches, reloads, dragging.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { drawn_box, page_suite, reused_vault, until, wait_for_screen } from './harness.mjs';
import { days_until_expiry, expiry_notice_text } from '../../ui/src/detail/card_expiry.js';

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
    reloads: await load('vault/reloads'),
    section: await load('vault/render_section'),
    caches: await load('detail/detail_caches'),
    favorites: await load('vault/favorites'),
    shown: await load('detail/shown_entry'),
  };
});

// Shows a section the way the sidebar does.
const show_section = (page, section, folder_filter) => page.evaluate(([s, f]) => {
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

const release_held = (page, index = 0) => page.evaluate((i) => globalThis.__held[i].release(), index);
const held_count = (page) => page.evaluate(() => globalThis.__held.length);
const stop_holding = (page) => page.evaluate(() => { globalThis.__QUORIX__.invoke = globalThis.__real_invoke; });


// The vault screen shows and the lists are in place (the driver answers in order, so the
// reloads started by showing the screen have answered before these).
async function open_vault(page) {
  await wait_for_screen(page, 'vault-screen');
  await load_modules(page);
  await page.evaluate(() => globalThis.__m.reloads.reload_all_items());
}

const toast = (page) => page.evaluate(() => {
  const t = document.getElementById('toast-container');
  return { text: t.textContent, error: t.classList.contains('toast-error') };
});

describe('sorting', () => {
  // Records in the core's order; Gamma has neither dates nor a position.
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
      await page.evaluate(([entries, cards]) => {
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
      const keys = await page.evaluate(() => [globalThis.__m.state.entry_sort, globalThis.__m.state.card_sort]);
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
      await page.evaluate((rows) => Object.assign(globalThis.__m.state, rows), ROWS);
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

      const holder = await page.evaluate(async () => (await import('/src/detail/card_masks.js')).mask_cardholder('Ada Lovelace'));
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
        await page.evaluate(() => globalThis.__m.lists.render_card_list());
        assert.equal(await page.isVisible('#cards-good-standing'), banner, `banner for "${q}"`);
      }
      await search(page, 'far');
      await page.evaluate(() => globalThis.__m.lists.render_card_list());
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
    { name: 'a two-digit year is that year, long past', today: [2026, 3, 30], card: [4, 26], days: -730_485, text: 'Expired' },
    { name: 'a year beyond what a Date holds is still a count of days', today: [2026, 3, 30], card: [1, 300_000], days: 108_832_679, text: '' },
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

describe('favourites', () => {
  const seed = async (core) => ({
    entry: await add_entry(core, { title: 'Login A' }),
    note: await core.call('add_text_file', { request: { title: 'Note B', content: 'text' } }),
  });
  const seeded = reused_vault(PASSWORD, vault_with(seed));
  const star_state = (page, selector) => page.evaluate((sel) => {
    const star = document.querySelector(sel);
    return { active: star.classList.contains('active'), title: star.title,
      item_hidden: document.getElementById('sidebar-favorites').classList.contains('hidden') };
  }, selector);
  const favourite_in_core = async (core, cmd, key, id) => (await core.call(cmd))[key].find((r) => r.id === id).favorite;

  const CASES = [
    { kind: 'login list star', section: 'entries', star: (ids) => `.entry-star-btn[data-id="${ids.entry}"]`, update: 'update_entry', list: ['list_entries', 'entries', 'entry'] },
    { kind: 'note list star', section: 'textFiles', star: (ids) => `.entry-star-btn[data-textfile-star="${ids.note}"]`, update: 'update_text_file', list: ['list_text_files', 'text_files', 'note'] },
  ];
  for (const c of CASES) {
    test(`${c.kind}: shows at once, comes back with a toast when the core refuses, then sticks`, async (t) => {
      let ids;
      const prepare = async (core) => { ids = await seeded(core); };
      await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
        await open_vault(page);
        await add_favorites_item(page);
        await show_section(page, c.section);
        await page.evaluate(() => globalThis.__m.favorites.update_favorites_item());
        const star = c.star(ids);
        assert.deepEqual(await star_state(page, star), { active: false, title: 'Favorite', item_hidden: true });
        // the login list's star also draws the selected entry's detail again, from the full record
        const detail_star = () => page.evaluate(() => globalThis.__m.shown.shown_entry()?.favorite);
        if (c.section === 'entries') {
          await page.click(`.entry-item[data-id="${ids.entry}"] .entry-item-title`);
          await page.waitForFunction(() => globalThis.__m.shown.shown_entry()?.password === 'pw-real-1');
        }

        await core.call('lock');  // behind the page's back: the update will fail
        await hold_answers(page, c.update);
        await page.click(star);
        assert.deepEqual(await star_state(page, star), { active: true, title: 'Unfavorite', item_hidden: false });
        if (c.section === 'entries') assert.equal(await detail_star(), true);
        await release_held(page);
        await page.waitForFunction((sel) => !document.querySelector(sel).classList.contains('active'), star);
        assert.deepEqual(await star_state(page, star), { active: false, title: 'Favorite', item_hidden: true });
        if (c.section === 'entries') {
          assert.equal(await detail_star(), false);
          assert.equal(await page.evaluate(() => globalThis.__m.shown.shown_entry().password), 'pw-real-1');
        }
        assert.deepEqual(await toast(page), { text: 'Failed to update favorite', error: true });
        const sent = invocations.filter((i) => i.cmd === c.update);
        assert.deepEqual(sent.at(-1).args, { request: { id: ids[c.list[2]], favorite: true } });

        await stop_holding(page);
        await core.call('unlock', { request: { password: PASSWORD } });
        const updates = sent.length;
        await page.click(star);
        await until(() => invocations.filter((i) => i.cmd === c.update).length > updates);
        assert.equal(await favourite_in_core(core, ...c.list.slice(0, 2), ids[c.list[2]]), true);
        assert.deepEqual(await star_state(page, star), { active: true, title: 'Unfavorite', item_hidden: false });
      });
    });
  }

  test('the favourites list: every kind by name, opening and unstarring the selected one', async (t) => {
    let ids;
    const prepare = async (core) => {
      ids = await seeded(core);
      await core.call('update_entry', { request: { id: ids.entry, favorite: true } });
      await core.call('update_text_file', { request: { id: ids.note, favorite: true } });
    };
    await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
      await open_vault(page);
      await add_favorites_item(page);
      await show_section(page, 'favorites');
      const rows = () => page.$$eval('#entry-list .entry-item', (r) => r.map((row) => [row.dataset.favoriteType,
        row.querySelector('.icon').dataset.icon, row.querySelector('.entry-item-title').textContent,
        row.querySelector('.entry-item-subtitle').textContent, row.querySelector('.entry-star-btn.active')?.title,
        row.classList.contains('selected')]));
      assert.deepEqual(await rows(), [
        ['entries', 'list', 'Login A', 'Password', 'Unfavorite', false],
        ['textFiles', 'fileText', 'Note B', 'Note', 'Unfavorite', false],
      ]);
      await page.click(`.entry-item[data-favorite-id="${ids.note}"] .entry-item-title`);
      await page.waitForSelector(`#detail-panel .detail-view[data-textfile-id="${ids.note}"]`);
      assert.deepEqual((await rows()).map((r) => r[5]), [false, true]);

      await page.click(`.entry-star-btn[data-favorite-id="${ids.note}"]`);
      await page.waitForFunction(() => document.querySelectorAll('#entry-list .entry-item').length === 1);
      // still the selected favourite: its detail is opened again although its row is gone
      await page.waitForSelector(`#detail-panel .detail-view[data-textfile-id="${ids.note}"]`);
      await page.click(`.entry-star-btn[data-favorite-id="${ids.entry}"]`);
      await page.waitForSelector('#entry-list.empty-state');
      assert.equal(await page.textContent('#entry-list .empty-state-title'), 'No favorites yet');
      assert.equal(await page.evaluate(() => document.getElementById('sidebar-favorites').classList.contains('hidden')), true);
      await until(() => invocations.filter((i) => i.cmd === 'update_entry').length === 1);
      assert.equal(await favourite_in_core(core, 'list_text_files', 'text_files', ids.note), false);
      assert.equal(await favourite_in_core(core, 'list_entries', 'entries', ids.entry), false);

      // equal names: login entry, note, 2FA entry, backup codes, card
      await page.evaluate(() => {
        const { state, lists } = globalThis.__m;
        const fav = (id, field) => ({ id, [field]: 'Same', favorite: true });
        state.cards = [fav('c', 'name')];
        state.backup_code_entries = [fav('b', 'name')];
        state.totp_entries = [fav('t', 'name')];
        state.text_files = [fav('n', 'title')];
        state.entries = [fav('e', 'title'), { id: 'z', title: 'aaa', favorite: true }];
        lists.render_favorites();
      });
      assert.deepEqual((await rows()).map((r) => r[0]), ['entries', 'entries', 'textFiles', 'totp', 'backupCodes', 'cards']);
      assert.deepEqual(await page.evaluate(() => globalThis.__m.favorites.count_favorites()), 6);
    });
  });
});

describe('selection', () => {
  const seed = async (core) => ({
    a: await add_entry(core, { title: 'Entry A', password: 'real-secret-A' }),
    b: await add_entry(core, { title: 'Entry B', password: 'real-secret-B' }),
  });
  const seeded = reused_vault(PASSWORD, vault_with(seed));
  const shown_record = (page) => page.evaluate(() => {
    const r = globalThis.__m.shown.shown_entry();
    return r && { id: r.id, password: r.password, partial: r.partial === true };
  });
  const touched = (invocations) => invocations.filter((i) => i.cmd === 'touch_entry_used').map((i) => i.args.id);
  const cached = (page, id) => page.evaluate((i) => globalThis.__m.caches.entry_detail_cache.has(i), id);

  test('A then B with A\'s answer held: A shows partial at once, only B is drawn and touched, A is cached', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, prepare }, async ({ page, invocations }) => {
      await open_vault(page);
      await hold_answers(page, 'get_entry', ids.a);
      await page.click(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      // drawn from the list record: marked partial, with the one-blank placeholder only
      assert.deepEqual(await shown_record(page), { id: ids.a, password: ' ', partial: true });
      assert.equal(await page.textContent('#detail-panel h2'), 'Entry A');
      assert.equal(await page.getAttribute(`.entry-item[data-id="${ids.a}"]`, 'class'), 'entry-item selected');

      await page.click(`.entry-item[data-id="${ids.b}"] .entry-item-title`);
      await page.waitForFunction((b) => globalThis.__m.shown.shown_entry()?.partial !== true
        && globalThis.__m.shown.shown_entry()?.id === b, ids.b);
      assert.deepEqual(await shown_record(page), { id: ids.b, password: 'real-secret-B', partial: false });
      await until(() => touched(invocations).length === 1);

      assert.equal(await held_count(page), 1);
      await release_held(page);
      await page.waitForFunction((a) => globalThis.__m.caches.entry_detail_cache.has(a), ids.a);
      assert.deepEqual(await shown_record(page), { id: ids.b, password: 'real-secret-B', partial: false });
      assert.equal(await page.textContent('#detail-panel h2'), 'Entry B');
      assert.deepEqual(touched(invocations), [ids.b]);
      assert.equal(await page.getAttribute(`.entry-item[data-id="${ids.b}"]`, 'class'), 'entry-item selected');

      // A is cached now: it shows whole at once, and is touched
      await stop_holding(page);
      await page.click(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      assert.deepEqual(await shown_record(page), { id: ids.a, password: 'real-secret-A', partial: false });
      await until(() => touched(invocations).length === 2);
      assert.deepEqual(touched(invocations), [ids.b, ids.a]);
      const record = await page.evaluate(() => globalThis.__quorixTest.record);
      assert.deepEqual(record.clipboard, []);
    });
  });

  test('a click while the hover prefetch still waits for its answer takes that answer: the core is asked once', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, prepare }, async ({ page, invocations }) => {
      await open_vault(page);
      await hold_answers(page, 'get_entry', ids.a);
      await page.hover(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      await until(() => held_count(page).then((n) => n === 1));
      await page.click(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      assert.deepEqual(await shown_record(page), { id: ids.a, password: ' ', partial: true });
      await release_held(page);
      await page.waitForFunction((a) => globalThis.__m.shown.shown_entry()?.id === a
        && globalThis.__m.shown.shown_entry().partial !== true, ids.a);
      assert.deepEqual(await shown_record(page), { id: ids.a, password: 'real-secret-A', partial: false });
      assert.equal(await held_count(page), 1);
      await until(() => touched(invocations).length === 1);
      assert.equal(invocations.filter((i) => i.cmd === 'get_entry').length, 1);
    });
  });

  test('a failed fetch shows the error state with Retry; a lock in between keeps the answer out of the cache', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, prepare }, async ({ page, core }) => {
      await open_vault(page);
      await core.call('lock');
      await page.click(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      await page.waitForSelector('#detail-panel.error');
      assert.deepEqual(await page.evaluate(() => ({
        state: document.getElementById('detail-panel').dataset.detailState,
        message: document.querySelector('#detail-error .detail-error-message').textContent,
        retry: document.getElementById('detail-error-retry').textContent,
        role: document.getElementById('detail-error').getAttribute('role'),
      })), { state: 'error', message: 'Vault is locked', retry: 'Retry', role: 'alert' });
      await core.call('unlock', { request: { password: PASSWORD } });
      await page.click('#detail-error-retry');
      await page.waitForFunction((a) => globalThis.__m.shown.shown_entry()?.id === a
        && globalThis.__m.shown.shown_entry().partial !== true, ids.a);
      assert.equal(await page.getAttribute('#detail-panel', 'class'), 'detail-panel');

      // B's answer arrives after the page locked: neither drawn nor cached
      await hold_answers(page, 'get_entry', ids.b);
      await page.click(`.entry-item[data-id="${ids.b}"] .entry-item-title`);
      await page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
      await core.call('unlock', { request: { password: PASSWORD } });
      await release_held(page);  // answers once the page has handled the answer
      assert.equal(await shown_record(page), null);
      assert.equal(await cached(page, ids.b), false);
      assert.equal(await cached(page, ids.a), false, 'locking emptied the cache');
    });
  });

  test('sections keep their selection and re-open it; a reload without the item clears it', async (t) => {
    const seed_more = async (core) => ({
      note: await core.call('add_text_file', { request: { title: 'Kept note', content: 'body' } }),
      card: await core.call('add_card', { request: { name: 'Old card', number: '4242424242424242' } }),
    });
    let ids;
    const prepare = async (core) => { ids = await vault_with(seed_more)(core); };
    await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
      await open_vault(page);
      await page.evaluate(() => {
        const sidebar = document.getElementById('sidebar');
        for (const [view, filter] of [['entries', 'all'], ['textFiles', 'notes'], ['totp', null], ['cards', null], ['entries', 'f1']]) {
          // the sidebar's own items where it has them; a stand-in for the folder f1
          if (sidebar.querySelector(`.sidebar-item[data-view="${view}"]${filter ? `[data-filter="${filter}"]` : ''}`)) continue;
          const item = document.createElement('div');
          item.className = 'sidebar-item';
          item.dataset.view = view;
          if (filter) item.dataset.filter = filter;
          sidebar.appendChild(item);
        }
      });
      const look = () => page.evaluate(() => ({
        add: ['add-entry-btn', 'add-textfile-btn', 'import-textfile-btn', 'add-totp-btn', 'add-backupcode-btn', 'add-card-btn']
          .filter((id) => document.getElementById(id).style.display !== 'none'),
        sort: !document.getElementById('list-sort-toolbar').classList.contains('hidden'),
        active: [...document.querySelectorAll('.sidebar-item.active')].map((i) => `${i.dataset.view}:${i.dataset.filter ?? ''}`),
        // the shown item's title, or the placeholder
        detail: (document.querySelector('#detail-panel h2') ?? document.getElementById('detail-panel')).textContent,
      }));
      await show_section(page, 'textFiles', 'notes');
      await page.click(`.entry-item[data-textfile-id="${ids.note}"]`);
      await page.waitForSelector(`.detail-view[data-textfile-id="${ids.note}"]`);
      await show_section(page, 'cards');
      assert.deepEqual(await look(), { add: ['add-card-btn'], sort: true, active: ['cards:'], detail: 'Select a card' });
      await page.click(`.entry-item[data-card-id="${ids.card}"]`);
      await page.waitForSelector(`.detail-view[data-detail-id="${ids.card}"]`);
      await show_section(page, 'textFiles');
      // drawn from the list record, nothing fetched
      const fetches = invocations.filter((i) => i.cmd === 'get_text_file').length;
      assert.deepEqual(await look(), { add: ['add-textfile-btn', 'import-textfile-btn'], sort: false, active: ['textFiles:notes'], detail: 'Kept note' });
      assert.equal(invocations.filter((i) => i.cmd === 'get_text_file').length, fetches);
      await show_section(page, 'entries', 'f1');
      assert.deepEqual(await look(), { add: ['add-entry-btn'], sort: true, active: ['entries:f1'], detail: 'Select an entry' });
      await show_section(page, 'entries', null);
      assert.deepEqual((await look()).active, ['entries:all']);
      await show_section(page, 'cards');
      await page.waitForSelector(`.detail-view[data-detail-id="${ids.card}"]`);

      await core.call('delete_card', { request: { id: ids.card } });
      await page.evaluate(() => globalThis.__m.reloads.reload_cards());
      assert.equal(await page.evaluate(() => globalThis.__m.state.selected_card_id), null);
      assert.equal(await page.textContent('#detail-panel'), 'Select a card');
      assert.equal(await page.textContent('#entry-list .empty-state-title'), 'No cards yet');
    });
  });

  test('resting on a row for 120 ms fetches the entry into the cache; leaving earlier fetches nothing', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, clock: true, prepare }, async ({ page, invocations }) => {
      await open_vault(page);
      await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
      const fetched = () => invocations.filter((i) => i.cmd === 'get_entry').map((i) => i.args.id);
      await page.hover(`.entry-item[data-id="${ids.a}"] .entry-item-title`);
      await page.clock.runFor(100);
      await page.mouse.move(5, 5);
      await page.clock.runFor(200);
      assert.deepEqual(fetched(), []);
      await page.hover(`.entry-item[data-id="${ids.b}"] .entry-item-title`);
      await page.clock.runFor(119);
      assert.deepEqual(fetched(), []);
      await page.clock.runFor(1);
      await until(() => fetched().length === 1);
      assert.deepEqual(fetched(), [ids.b]);
      await page.waitForFunction((b) => globalThis.__m.caches.entry_detail_cache.has(b), ids.b);
      // cached: hovering again asks for nothing
      await page.mouse.move(5, 5);
      await page.hover(`.entry-item[data-id="${ids.b}"] .entry-item-title`);
      await page.clock.runFor(300);
      assert.deepEqual(fetched(), [ids.b]);
    });
  });
});

describe('detail caches', () => {
  test('hold 80 entries, first in first out however recently used; nothing empty is stored', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const seen = await page.evaluate(async () => {
        const { entry_detail_cache: entries, attachment_list_cache: attachments } = await import('/src/detail/detail_caches.js');
        for (let i = 1; i <= 80; i += 1) entries.put(`id${i}`, { id: `id${i}` });
        entries.get('id1');
        entries.put('id2', { id: 'id2', again: true });
        entries.put('id81', { id: 'id81' });
        entries.put('id82', { id: 'id82' });
        entries.put('', { id: '' });
        entries.put('id83', null);
        attachments.put('x', []);
        attachments.put('y', null);
        return {
          size: entries.size, first: entries.has('id1'), replaced_kept_place: entries.has('id2'),
          replaced: entries.get('id2')?.again === true, third: entries.has('id3'), last: entries.has('id82'),
          empty_id: entries.has(''), null_record: entries.has('id83'), attachments: [attachments.has('x'), attachments.has('y')],
        };
      });
      // id2 was replaced in place, so it is evicted second
      assert.deepEqual(seen, {
        size: 80, first: false, replaced_kept_place: false, replaced: false, third: true, last: true,
        empty_id: false, null_record: false, attachments: [true, true],
      });
    });
  });
});

describe('dragging login entries', () => {
  // Manual order e0 … e4; the folder holds e1, e3 and e4, shown by name: Alpha, Bravo, Charlie.
  const seed = async (core) => {
    const folder = await core.call('add_folder', { request: { name: 'Work' } });
    const ids = { folder };
    for (const [key, title, in_folder] of [['e0', 'Delta', false], ['e1', 'Charlie', true], ['e2', 'Echo', false],
      ['e3', 'Alpha', true], ['e4', 'Bravo', true]]) {
      ids[key] = await add_entry(core, { title, folder_id: in_folder ? folder : undefined });
    }
    return ids;
  };
  const seeded = reused_vault(PASSWORD, vault_with(seed));
  const drag_state = (page) => page.evaluate(() => ({
    body: document.body.classList.contains('is-dragging'),
    rows: document.querySelectorAll('.entry-item-dragging').length,
  }));
  const handle_of = (page, title) => page.locator('#entry-list .entry-item', { hasText: title }).locator('.entry-item-drag-handle');
  const row_box = (page, title) => page.locator('#entry-list .entry-item', { hasText: title }).boundingBox();

  async function press_handle(page, title, button = 'left') {
    const box = await handle_of(page, title).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down({ button });
  }

  test('under a folder filter the whole manual order is sent, the shown rows in their own places', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
      await open_vault(page);
      await show_section(page, 'entries', ids.folder);
      assert.deepEqual(await row_titles(page), ['Alpha', 'Bravo', 'Charlie']);

      // Alpha to the lower half of the last row
      await press_handle(page, 'Alpha');
      assert.deepEqual(await drag_state(page), { body: true, rows: 1 });
      const last = await row_box(page, 'Charlie');
      await page.mouse.move(last.x + last.width / 2, last.y + last.height * 0.75, { steps: 8 });
      assert.deepEqual(await row_titles(page), ['Bravo', 'Charlie', 'Alpha'], 'rows move live');
      await page.mouse.up();
      assert.deepEqual(await drag_state(page), { body: false, rows: 0 });
      await until(() => invocations.some((i) => i.cmd === 'reorder_entries'));
      const sent = invocations.find((i) => i.cmd === 'reorder_entries').args.request.ordered_ids;
      assert.deepEqual(sent, [ids.e0, ids.e4, ids.e2, ids.e1, ids.e3]);

      await page.waitForFunction(() => globalThis.__m.state.entry_sort === 'manual'
        && document.querySelector('.list-sort-select .custom-select-value').textContent === 'Manual order');
      assert.equal(await page.inputValue('#list-sort'), 'manual');
      await until(async () => (await row_titles(page)).join() === 'Bravo,Charlie,Alpha');
      const positions = (await core.call('list_entries')).entries.map((e) => [e.title, e.position]).sort((a, b) => a[1] - b[1]);
      assert.deepEqual(positions, [['Delta', 0], ['Bravo', 1], ['Echo', 2], ['Charlie', 3], ['Alpha', 4]]);

      // the upper half of the first row puts a row first; a press with another button does nothing
      await press_handle(page, 'Alpha', 'right');
      assert.deepEqual(await drag_state(page), { body: false, rows: 0 });
      await page.mouse.up({ button: 'right' });
      await press_handle(page, 'Alpha');
      const first = await row_box(page, 'Bravo');
      await page.mouse.move(first.x + first.width / 2, first.y + first.height * 0.25, { steps: 8 });
      await page.mouse.up();
      await until(() => invocations.filter((i) => i.cmd === 'reorder_entries').length === 2);
      assert.deepEqual(invocations.filter((i) => i.cmd === 'reorder_entries')[1].args.request.ordered_ids,
        [ids.e0, ids.e3, ids.e2, ids.e4, ids.e1]);
    });
  });

  test('a drag ended by window blur, pointer cancel or a lock sends nothing and leaves no drag classes', async (t) => {
    let ids;
    const prepare = async (core) => { ids = await seeded(core); };
    await with_page(t, { core: true, prepare }, async ({ page, invocations }) => {
      await open_vault(page);
      for (const ending of ['window blur', 'pointer cancel', 'lock']) {
        await show_section(page, 'entries', ids.folder);
        await press_handle(page, 'Alpha');
        const last = await row_box(page, 'Charlie');
        await page.mouse.move(last.x + last.width / 2, last.y + last.height * 0.75, { steps: 5 });
        assert.deepEqual(await row_titles(page), ['Bravo', 'Charlie', 'Alpha'], ending);
        await page.evaluate(async (how) => {
          if (how === 'window blur') window.dispatchEvent(new Event('blur'));
          else if (how === 'pointer cancel') document.dispatchEvent(new PointerEvent('pointercancel', { bubbles: true }));
          else (await import('/src/shared/forget.js')).forget_for_lock();
        }, ending);
        assert.deepEqual(await drag_state(page), { body: false, rows: 0 }, ending);
        await page.mouse.up();
        if (ending !== 'lock') assert.deepEqual(await row_titles(page), ['Alpha', 'Bravo', 'Charlie'], `${ending}: rows back`);
      }
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      assert.equal(invocations.some((i) => i.cmd === 'reorder_entries'), false);
    });
  });
});

describe('reloads', () => {
  const seed = async (core) => {
    await add_entry(core, { title: 'An entry' });
    await core.call('add_text_file', { request: { title: 'A note', content: 'x' } });
    await core.call('add_totp_entry', { request: { name: 'A code', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } });
    await core.call('add_backup_code_entry', { request: { name: 'Some codes', codes: ['a1'] } });
    await core.call('add_card', { request: { name: 'A card', number: '4242424242424242' } });
  };
  const KINDS = [
    ['entries', 'reload_entries', 'An entry', 'Failed to load entries'],
    ['textFiles', 'reload_text_files', 'A note', 'Failed to load notes'],
    ['totp', 'reload_totp_entries', 'A code', 'Failed to load 2FA codes'],
    ['backupCodes', 'reload_backup_code_entries', 'Some codes', 'Failed to load backup codes'],
    ['cards', 'reload_cards', 'A card', 'Failed to load cards'],
  ];

  test('a failed reload keeps the list it had and says so', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(seed) }, async ({ page, core }) => {
      await open_vault(page);
      await core.call('lock');
      for (const [section, reload, title, message] of KINDS) {
        await show_section(page, section);
        assert.deepEqual(await row_titles(page), [title], section);
        await page.evaluate((name) => globalThis.__m.reloads[name](), reload);
        assert.deepEqual(await row_titles(page), [title], `${section} after the failed reload`);
        assert.deepEqual(await toast(page), { text: message, error: true });
      }
    });
  });
});

describe('move-to-trash confirmation', () => {
  test('OK answers true, Cancel and the backdrop false, Escape leaves it open, a second one answers the first', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.evaluate(async () => {
        const { confirm_move_to_trash } = await import('/src/shared/trash_confirm.js');
        globalThis.__answers = [];
        globalThis.__ask = (message) => confirm_move_to_trash(message).then((a) => globalThis.__answers.push(a));
      });
      const open = () => page.evaluate(() => ({
        shown: !document.getElementById('delete-confirm-modal').classList.contains('hidden'),
        modal_open: document.body.classList.contains('modal-open'),
        message: document.getElementById('delete-confirm-message').textContent,
      }));
      const answers = () => page.evaluate(() => globalThis.__answers);
      await page.evaluate(() => { globalThis.__ask('Move this entry to trash?'); });
      assert.deepEqual(await open(), { shown: true, modal_open: true, message: 'Move this entry to trash?' });
      await page.keyboard.press('Escape');
      assert.equal((await open()).shown, true);
      await page.evaluate(() => { globalThis.__ask('Move this card to trash?'); });
      await page.waitForFunction(() => globalThis.__answers.length === 1);
      assert.deepEqual(await open(), { shown: true, modal_open: true, message: 'Move this card to trash?' });
      await page.click('#delete-confirm-ok');
      await page.mouse.click(5, 5);  // nothing open: no answer
      await page.evaluate(() => { globalThis.__ask('Move this note to trash?'); });
      await page.mouse.click(5, 5);
      await page.evaluate(() => { globalThis.__ask('Move this note to trash?'); });
      await page.click('#delete-confirm-cancel');
      await page.waitForFunction(() => globalThis.__answers.length === 4);
      assert.deepEqual(await answers(), [false, true, false, false]);
      assert.deepEqual(await open(), { shown: false, modal_open: false, message: 'Move this note to trash?' });
    });
  });
});

describe('long lists', () => {
  // The import takes whole entry records; it gives each a new id.
  const import_entries = (count) => async (core) => {
    const entries = Array.from({ length: count }, (_, i) => ({
      id: randomUUID(), folder_id: null, title: `Entry ${String(i).padStart(3, '0')}`, username: `user${i}`, password: `pw${i}`,
      url: '', notes: '', tags: [], custom_fields: [], icon: 'globe', favorite: false,
      created_at: '2026-01-01T00:00:00Z', updated_at: '2026-01-01T00:00:00Z', last_used_at: null, position: i,
    }));
    await core.call('import_vault', { data: JSON.stringify({ entries }) });
  };

  test('only the rows near the view exist; scrolling, selecting and dragging work on them', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(import_entries(300)) }, async ({ page, invocations }) => {
      await open_vault(page);
      const drawn = () => page.evaluate(() => {
        const rows = [...document.querySelectorAll('#entry-list .entry-item')];
        return { count: rows.length, first: rows[0]?.textContent, last: rows.at(-1)?.textContent };
      });
      const top = await drawn();
      assert.ok(top.count > 5 && top.count < 60, `${top.count} rows drawn`);
      assert.match(top.first, /^Entry 000/);
      assert.equal(await page.$$eval('#entry-list .entry-list-spacer', (s) => s.length), 2);

      await page.evaluate(() => { const list = document.getElementById('entry-list'); list.scrollTop = list.scrollHeight; });
      await page.waitForFunction(() => [...document.querySelectorAll('#entry-list .entry-item-title')].some((r) => r.textContent === 'Entry 299'));
      const bottom = await drawn();
      assert.ok(bottom.count < 60, `${bottom.count} rows drawn at the end`);
      const last_box = await page.locator('#entry-list .entry-item', { hasText: 'Entry 299' }).boundingBox();
      const list_box = await page.locator('#entry-list').boundingBox();
      assert.ok(last_box.y + last_box.height <= list_box.y + list_box.height + 1, 'the last row is in view at the bottom');

      await page.click('#entry-list .entry-item:has-text("Entry 297") .entry-item-title');
      await page.waitForFunction(() => globalThis.__m.shown.shown_entry()?.title === 'Entry 297');
      assert.equal(await page.getAttribute('#entry-list .entry-item:has-text("Entry 297")', 'class'), 'entry-item selected');

      // the list is drawn again in the frame after the detail, with the entry's new last use
      const handle = await drawn_box(page.locator('#entry-list .entry-item', { hasText: 'Entry 299' }).locator('.entry-item-drag-handle'));
      await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
      await page.mouse.down();
      const target = await drawn_box(page.locator('#entry-list .entry-item', { hasText: 'Entry 297' }));
      await page.mouse.move(target.x + 40, target.y + target.height * 0.25, { steps: 8 });
      await page.mouse.up();
      await until(() => invocations.some((i) => i.cmd === 'reorder_entries'));
      const sent = invocations.find((i) => i.cmd === 'reorder_entries').args.request.ordered_ids;
      const titles = await page.evaluate((ids) => {
        const by_id = new Map(globalThis.__m.state.entries.map((e) => [e.id, e.title]));
        return ids.map((id) => by_id.get(id));
      }, sent);
      assert.equal(sent.length, 300);
      assert.deepEqual(titles.slice(295), ['Entry 295', 'Entry 296', 'Entry 299', 'Entry 297', 'Entry 298']);

      // scrolled to the end, a search shows its first match at the top; drawn again, its list keeps its place
      const in_view = () => page.evaluate(() => {
        const list = document.getElementById('entry-list').getBoundingClientRect();
        return [...document.querySelectorAll('#entry-list .entry-item')].filter((row) => {
          const box = row.getBoundingClientRect();
          return box.bottom > list.top && box.top < list.bottom;
        }).map((row) => row.querySelector('.entry-item-title').textContent);
      });
      await page.evaluate(() => { const list = document.getElementById('entry-list'); list.scrollTop = list.scrollHeight; });
      await search(page, 'entry 1');
      await until(async () => (await in_view())[0] === 'Entry 100');
      assert.equal(await page.evaluate(() => document.getElementById('entry-list').scrollTop), 0);
      await page.evaluate(() => { const list = document.getElementById('entry-list'); list.scrollTop = list.scrollHeight; });
      await until(async () => (await in_view()).includes('Entry 199'));
      await page.evaluate(() => globalThis.__m.lists.render_entry_list());
      await until(async () => (await in_view()).includes('Entry 199'));
    });
  });
  // The spacers stand for rows that are not drawn. Rows a fraction of a pixel high (a density, a font) round
  // to whole pixels as offsetHeight; spacers sized from that would put every row drawn further down the list
  // a little higher than its place, and move a settled list by a pixel or so whenever the rows drawn change.
  test('rows a fraction of a pixel high: every row drawn stands at its own place wherever the list is scrolled', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(import_entries(300)) }, async ({ page }) => {
      await page.evaluate(() => document.documentElement.style.setProperty('--entry-pad', '10.51px 14px'));
      await open_vault(page);
      // Each drawn row's title and its place in the list's content, once the size observer has reported
      // and the frame after it has passed.
      const places = () => page.evaluate(async () => {
        for (let i = 0; i < 4; i += 1) await new Promise((r) => requestAnimationFrame(r));
        const list = document.getElementById('entry-list');
        const top = list.getBoundingClientRect().top - list.scrollTop;
        return { height: list.scrollHeight, scrolled: list.scrollTop, rows: [...list.querySelectorAll('.entry-item')]
          .map((row) => [row.querySelector('.entry-item-title').textContent, row.getBoundingClientRect().top - top]) };
      });
      const at_top = await places();
      const [[, first], [, second]] = at_top.rows;
      const pitch = second - first;
      assert.notEqual(pitch % 1, 0, `the rows' pitch ${pitch} is a fraction of a pixel`);
      for (const share of [0.13, 0.5, 0.77, 1]) {
        await page.evaluate((s) => {
          const list = document.getElementById('entry-list');
          list.scrollTop = Math.round((list.scrollHeight - list.clientHeight) * s);
        }, share);
        const now = await places();
        assert.equal(now.height, at_top.height, `the list's height scrolled to ${share} of it`);
        for (const [title, place] of now.rows) {
          const wanted = first + Number(title.slice('Entry '.length)) * pitch;
          assert.ok(Math.abs(place - wanted) < 0.5, `${title} at ${place}, not ${wanted}, scrolled to ${share} of the list`);
        }
      }
    });
  });
  // Rows far from the view do not exist in a long list: the selected row's place comes from the rows' pitch.
  test('a selected row in view stays in view when another order moves it far away', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(import_entries(300)) }, async ({ page }) => {
      await open_vault(page);
      await page.click('#entry-list .entry-item:has-text("Entry 003") .entry-item-title');
      await page.waitForFunction(() => globalThis.__m.shown.shown_entry()?.title === 'Entry 003');
      await page.click('.list-sort-select .custom-select-trigger');
      await page.click('.list-sort-select .custom-select-option[data-value="name_desc"]');
      await until(() => page.evaluate(() => {
        const list = document.getElementById('entry-list').getBoundingClientRect();
        const row = document.querySelector('#entry-list .entry-item.selected');
        const box = row?.getBoundingClientRect();
        return row?.textContent.startsWith('Entry 003') && box.top >= list.top - 0.5 && box.bottom <= list.bottom + 0.5;
      }));
    });
  });
});
