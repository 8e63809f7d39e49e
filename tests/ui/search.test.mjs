// The search box, the recent searches, the custom selects with the live settings selects, and
// the icon picker, in headless Chromium; the lists come from the real core.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, until, wait_for_screen } from './harness.mjs';
import { filter_by_search, matches_search } from '../../ui/src/vault/list_filter.js';

// The page runs on its unbundled modules here, so a test can use the same module instances.
const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';
const ONBOARDED = { quorix_onboarding_done: 'true' };

const imported_entry = (title, extra = {}) => ({
  id: '00000000-0000-4000-8000-000000000000', title, tags: [], custom_fields: [],
  created_at: '2024-01-01T00:00:00Z', updated_at: '2024-01-01T00:00:00Z', ...extra,
});

// One of each kind that a search can tell apart by a field other than its name.
async function seed_every_kind(core) {
  await core.call('create_vault', { request: { password: PASSWORD } });
  await core.call('import_vault', {
    data: JSON.stringify({
      entries: [
        imported_entry('Bank', { custom_fields: [{ name: 'PIN', value: '4321', hidden: true }] }),
        imported_entry('Mail', { username: 'ann@example.com', notes: 'work inbox' }),
        imported_entry('Hub', { url: 'https://hub.example' }),
        imported_entry('Git Hub'),
      ],
    }),
  });
  await core.call('add_text_file', { request: { title: 'Recipe', content: 'flour and sugar' } });
  await core.call('add_text_file', { request: { title: 'Diary', content: 'dear diary' } });
  await core.call('add_totp_entry', { request: { name: 'GitHub', issuer: 'Microsoft', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } });
  await core.call('add_totp_entry', { request: { name: 'Google', issuer: 'Alphabet', secret: 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP' } });
  await core.call('add_backup_code_entry', { request: { name: 'Google', issuer: 'Alphabet', codes: ['a1b2c3'] } });
  await core.call('add_backup_code_entry', { request: { name: 'Dropbox', codes: ['d4e5f6'] } });
  await core.call('add_card', { request: { name: 'Travel', cardholder_name: 'Ann Lee', number: '4111111111111111', brand: 'Visa' } });
  await core.call('add_card', { request: { name: 'Shop', number: '5555555555554444', brand: 'Mastercard' } });
}

// The names of the rows the list column shows, found through the rows' id attributes.
const shown_names = (page) => page.evaluate(async () => {
  const { state } = await import('/src/frame/state.js');
  const lists = {
    'data-id': state.entries, 'data-textfile-id': state.text_files, 'data-totp-id': state.totp_entries,
    'data-backupcode-id': state.backup_code_entries, 'data-card-id': state.cards,
  };
  return [...document.querySelectorAll('#entry-list .entry-item')].map((row) => {
    for (const [attribute, list] of Object.entries(lists)) {
      const record = list.find((r) => r.id === row.getAttribute(attribute));
      if (record) return record.title ?? record.name;
    }
    return '?';
  }).sort();
});

const show_section = (page, section) => page.evaluate(async (s) => {
  const { state } = await import('/src/frame/state.js');
  const { render_section } = await import('/src/vault/render_section.js');
  state.section = s;
  render_section();
}, section);

const stored_recent = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('quorix_recent_searches')));
const dropdown_items = (page) => page.evaluate(() => {
  const dropdown = document.getElementById('recent-searches-dropdown');
  if (dropdown.classList.contains('hidden')) return null;
  return [...dropdown.querySelectorAll('.recent-search-item')].map((item) => item.getAttribute('data-query'));
});

describe('matching', () => {
  const bank = { title: 'Bank', username: 'ann', url: 'https://bank.example', notes: 'Branch 7', custom_fields: [{ name: 'PIN', value: '4321' }] };
  const cases = [
    ['entries', bank, 'bank', true, 'title, any letter case'],
    ['entries', bank, 'ANN', false, 'the caller lower-cases the text'],
    ['entries', bank, 'ann', true, 'username'],
    ['entries', bank, 'example', true, 'url'],
    ['entries', bank, 'branch 7', true, 'notes'],
    ['entries', bank, 'pin 4321', true, 'custom field name and value joined by a blank'],
    ['entries', bank, 'pin4321', false, 'not joined without the blank'],
    ['entries', bank, ' bank', false, 'a leading blank is searched for'],
    ['entries', { title: 'Git Hub' }, ' hub', true, 'and found where the text has it'],
    ['entries', bank, '', true, 'an empty text keeps everything'],
    ['textFiles', { title: 'Recipe', content: 'Flour and sugar' }, 'flour', true, 'note content'],
    ['totp', { name: 'GitHub', issuer: 'Microsoft' }, 'micro', true, '2FA issuer'],
    ['backupCodes', { name: 'Google', issuer: null }, 'goo', true, 'backup codes name; an absent issuer is skipped'],
    ['cards', { name: 'Travel', cardholder_name: 'Ann Lee', brand: 'Visa', number_masked: '•••• 1111' }, '1111', true, 'masked number'],
    ['cards', { name: 'Travel', cardholder_name: 'Ann Lee', brand: 'Visa', number_masked: '•••• 1111' }, 'lee', true, 'cardholder'],
    ['cards', { name: 'Travel', brand: 'Visa', notes: 'secret' }, 'secret', false, 'card notes are not searched'],
    ['favorites', { title: 'Bank', username: 'ann' }, 'ann', false, 'favourites by their name only'],
    ['favorites', { name: 'GitHub', issuer: 'Microsoft' }, 'github', true, 'a name stands in for a title'],
  ];
  for (const [section, record, query, expected, why] of cases) {
    test(`${section} "${query}": ${why}`, () => assert.equal(matches_search(section, record, query), expected));
  }
});

// A list is searched through its lowered text, kept between keystrokes: these are the ways the
// records searched can differ from the ones the text was made from.
describe('the kept search text', () => {
  const login = (title, extra = {}) => ({ title, username: null, url: null, notes: null, custom_fields: [], ...extra });
  const titles = (records) => records.map((r) => r.title);

  test('finds each record at its own place, whatever lowering does to the lengths before it', () => {
    // 'İ' lowers to two characters, so the records after it stand further on than their texts did
    const list = [login('İSTANBUL'), login('Bank'), login('Ab', { notes: 'cd' }), login('Zed')];
    const cases = [
      ['bank', ['Bank']], ['i̇stanbul', ['İSTANBUL']], ['a', ['İSTANBUL', 'Bank', 'Ab']], ['zed', ['Zed']],
      ['bcd', []], ['kab', []], ['d', ['Ab', 'Zed']], ['\u0000', []],
    ];
    for (const [q, expected] of cases) assert.deepEqual(titles(filter_by_search('entries', list, q)), expected, q);
  });

  test('a record changed since, another order, a part of the list and a record from elsewhere are all searched as they are', () => {
    const list = ['Alpha', 'Beta', 'Gamma', 'Delta'].map((title) => login(title));
    assert.deepEqual(titles(filter_by_search('entries', list, 'ta')), ['Beta', 'Delta']);
    list[1].title = 'Bravo';
    list[2].custom_fields = [{ name: 'PIN', value: 'tab' }];
    assert.deepEqual(titles(filter_by_search('entries', list, 'ta')), ['Gamma', 'Delta']);
    const elsewhere = login('Tango');
    assert.deepEqual(titles(filter_by_search('entries', [list[3], elsewhere, list[1], list[0]], 'a')), ['Delta', 'Tango', 'Bravo', 'Alpha']);
    assert.deepEqual(titles(filter_by_search('entries', [list[1], elsewhere], 'br')), ['Bravo']);
    // a list that arrived afresh: new records, their titles now in capitals
    const fresh = list.map((record) => ({ ...record, title: record.title.toUpperCase() }));
    assert.deepEqual(titles(filter_by_search('entries', fresh, 'ta')), ['GAMMA', 'DELTA']);
    assert.deepEqual(titles(filter_by_search('entries', list, 'lph')), ['Alpha']);
  });

  test('each kind keeps a text of its own', () => {
    const notes = [{ title: 'Recipe', content: 'flour' }, { title: 'Diary', content: 'dear' }];
    const codes = [{ name: 'Flour mill', issuer: null }];
    assert.deepEqual(filter_by_search('textFiles', notes, 'flour').map((n) => n.title), ['Recipe']);
    assert.deepEqual(filter_by_search('totp', codes, 'flour').map((c) => c.name), ['Flour mill']);
    assert.deepEqual(filter_by_search('textFiles', notes, 'dear').map((n) => n.title), ['Diary']);
  });
});

describe('searching the lists', () => {
  test('each keystroke redraws the current section from memory; the text stays across sections', async (t) => {
    await with_page(t, { core: true, prepare: seed_every_kind, storage: ONBOARDED }, async ({ page, invocations }) => {
      await wait_for_screen(page, 'vault-screen');
      await until(() => page.evaluate(async () => (await import('/src/frame/state.js')).state.cards.length === 2));
      await show_section(page, 'entries');
      assert.deepEqual(await shown_names(page), ['Bank', 'Git Hub', 'Hub', 'Mail']);
      const commands_before = invocations.length;

      // "Bank" has a blank between its custom field's name and value, "Mail" one in its notes
      const typed = [];
      for (const key of ['Space', 'h', 'Backspace', 'Backspace', 'h']) {
        await page.press('#search-input', key);
        typed.push(await shown_names(page));
      }
      assert.deepEqual(typed, [
        ['Bank', 'Git Hub', 'Mail'], ['Git Hub'], ['Bank', 'Git Hub', 'Mail'], ['Bank', 'Git Hub', 'Hub', 'Mail'], ['Git Hub', 'Hub'],
      ]);

      const per_section = [
        ['entries', '4321', ['Bank']],
        ['entries', 'EXAMPLE', ['Hub', 'Mail']],
        ['textFiles', 'sugar', ['Recipe']],
        ['totp', 'alpha', ['Google']],
        ['backupCodes', 'drop', ['Dropbox']],
        ['cards', 'visa', ['Travel']],
      ];
      for (const [section, query, expected] of per_section) {
        await show_section(page, section);
        await page.fill('#search-input', query);
        assert.deepEqual(await shown_names(page), expected, `${section} "${query}"`);
      }
      assert.equal(invocations.length, commands_before, 'searching sends nothing to the core');

      // switching sections keeps the text in the box and filters the new section with it
      await show_section(page, 'entries');
      assert.equal(await page.inputValue('#search-input'), 'visa');
      assert.deepEqual(await shown_names(page), []);
      await show_section(page, 'cards');
      assert.deepEqual(await shown_names(page), ['Travel']);
      await page.fill('#search-input', '');
      assert.deepEqual(await shown_names(page), ['Shop', 'Travel']);
    });
  });

  test('the placeholder follows the section and the language', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      assert.equal(await page.getAttribute('#search-input', 'placeholder'), 'Search...');
      const placeholders = await page.evaluate(async () => {
        const { state } = await import('/src/frame/state.js');
        const { update_search_placeholder } = await import('/src/vault/search.js');
        const seen = {};
        for (const section of ['entries', 'textFiles', 'totp', 'backupCodes', 'cards', 'favorites']) {
          state.section = section;
          update_search_placeholder();
          seen[section] = document.getElementById('search-input').placeholder;
        }
        return seen;
      });
      assert.deepEqual(placeholders, {
        entries: 'Search entries...', textFiles: 'Search notes...', totp: 'Search 2FA...',
        backupCodes: 'Search backup codes...', cards: 'Search cards...', favorites: 'Search favorites...',
      });
      // a language change translates the page, which puts the markup's text back, then sets the
      // section's own again
      const after_change = await page.evaluate(async () => {
        const { change_language } = await import('/src/dialogs/language_setting.js');
        const { translate } = await import('/src/frame/i18n.js');
        change_language('de');
        return [document.getElementById('search-input').placeholder, translate('vault.searchFavorites')];
      });
      assert.equal(after_change[0], after_change[1]);
    });
  });
});

describe('recent searches', () => {
  // Each case: what local storage holds, the texts recorded in turn, then what is stored and
  // what the drop-down offers when the field gains the focus.
  const cases = [
    { name: 'absent', stored: null, record: [], then: null, offered: null },
    { name: 'a text and its upper case are two searches', stored: null, record: ['abc', 'ABC'], then: ['ABC', 'abc'] },
    { name: 'searching again moves it to the front', stored: null, record: ['abc', 'ABC', 'abc'], then: ['abc', 'ABC'] },
    { name: 'six searches keep the newest five', stored: null, record: ['1', '2', '3', '4', '5', '6'], then: ['6', '5', '4', '3', '2'] },
    { name: 'blanks around are trimmed; only blanks record nothing', stored: null, record: ['  pad  ', '   '], then: ['pad'] },
    { name: 'valid JSON but not an array offers nothing', stored: '{"a":1}', record: [], then: { a: 1 }, offered: null },
    { name: 'unreadable counts as empty and is overwritten', stored: 'not json', record: ['x'], then: ['x'] },
    { name: 'only texts are kept', stored: '["x", 3, null, {"y": 1}, "z"]', record: [], then: ['x', 3, null, { y: 1 }, 'z'], offered: ['x', 'z'] },
    { name: 'a longer stored list offers its first five', stored: '["a","b","c","d","e","f","g"]', record: ['h'], then: ['h', 'a', 'b', 'c', 'd'] },
  ];

  test('the stored list: case, order, dedupe, limit, bad values', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      for (const c of cases) {
        const seen = await page.evaluate(async ({ stored, record }) => {
          const search = await import('/src/vault/search.js');
          if (stored === null) localStorage.removeItem('quorix_recent_searches');
          else localStorage.setItem('quorix_recent_searches', stored);
          for (const text of record) search.record_recent_search(text);
          search.show_recent_searches();
          const dropdown = document.getElementById('recent-searches-dropdown');
          const offered = dropdown.classList.contains('hidden')
            ? null : [...dropdown.querySelectorAll('.recent-search-item')].map((i) => i.textContent);
          search.hide_recent_searches();
          return { then: JSON.parse(localStorage.getItem('quorix_recent_searches')), offered };
        }, c);
        const offered = 'offered' in c ? c.offered : c.then;
        assert.deepEqual(seen, { then: c.then, offered }, c.name);
      }
    });
  });

  test('recorded on Enter and on leaving the field, offered on focus, chosen with a click; kept across a lock, forgotten on erase', async (t) => {
    const storage = { ...ONBOARDED, quorix_recent_searches: JSON.stringify(['mail', 'zzz']) };
    await with_page(t, { core: true, prepare: seed_every_kind, storage }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      await page.waitForFunction(() => document.querySelectorAll('#entry-list .entry-item').length === 4);

      await page.click('#search-input');
      assert.deepEqual(await dropdown_items(page), ['mail', 'zzz']);
      await page.locator('#search-input').pressSequentially('bank');
      assert.deepEqual(await stored_recent(page), ['mail', 'zzz'], 'typing alone records nothing');
      await page.press('#search-input', 'Enter');
      assert.deepEqual(await stored_recent(page), ['bank', 'mail', 'zzz']);
      assert.equal(await dropdown_items(page), null, 'Enter closes the list');

      await page.fill('#search-input', ' hub');
      await page.click('#vault-header .logo');
      assert.deepEqual(await stored_recent(page), ['hub', 'bank', 'mail', 'zzz'], 'leaving the field records the trimmed text');
      await page.waitForFunction(() => document.getElementById('recent-searches-dropdown').classList.contains('hidden'));

      await page.click('#search-input');
      await page.click('.recent-search-item[data-query="mail"]');
      assert.equal(await page.inputValue('#search-input'), 'mail');
      assert.deepEqual(await shown_names(page), ['Mail']);
      assert.equal(await dropdown_items(page), null);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'search-input');
      await page.press('#search-input', 'Enter');
      assert.deepEqual(await stored_recent(page), ['mail', 'hub', 'bank', 'zzz'], 'the chosen text moves to the front once');

      await page.click('#vault-header .logo');
      await page.click('#search-input');
      assert.notEqual(await dropdown_items(page), null);
      await page.mouse.click(700, 400);
      await page.waitForFunction(() => document.getElementById('recent-searches-dropdown').classList.contains('hidden'));

      await page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
      assert.deepEqual(await stored_recent(page), ['mail', 'hub', 'bank', 'zzz'], 'a lock keeps them');
      await page.evaluate(async () => (await import('/src/shared/forget.js')).forget_for_erase());
      assert.equal(await page.evaluate(() => localStorage.getItem('quorix_recent_searches')), null);
      assert.equal(await page.inputValue('#search-input'), '');
    });
  });
});

async function open_settings_selects(page) {
  await page.waitForFunction(() => document.documentElement.dataset.theme);
  await page.evaluate(async () => {
    document.getElementById('settings-modal').classList.remove('hidden');
    document.getElementById('setting-locale').value = 'en';
    document.getElementById('setting-density').value = 'comfortable';
    (await import('/src/shared/custom_select.js')).init_custom_selects();
  });
}

const trigger = (id) => `.custom-select[data-select="${id}"] .custom-select-trigger`;
const open_state = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#settings-modal .custom-select, #settings-modal .icon-picker-dropdown')]
  .map((el) => [el.dataset.select ?? el.id, el.classList.contains('open')
    && el.querySelector('[aria-haspopup]').getAttribute('aria-expanded') === 'true'])));

describe('custom selects', () => {
  test('one open at a time, a click outside closes, the shown option still fires a change', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await open_settings_selects(page);
      await page.click(trigger('setting-density'));
      assert.deepEqual(await open_state(page), { 'setting-locale': false, 'setting-theme': false, 'setting-density': true });
      await page.click(trigger('setting-theme'));
      assert.deepEqual(await open_state(page), { 'setting-locale': false, 'setting-theme': true, 'setting-density': false });
      await page.click('#settings-modal h2');
      assert.deepEqual(await open_state(page), { 'setting-locale': false, 'setting-theme': false, 'setting-density': false });
      await page.click(trigger('setting-theme'));
      await page.setViewportSize({ width: 900, height: 640 });
      await page.waitForFunction(() => !document.querySelector('.custom-select[data-select="setting-theme"]').classList.contains('open'));

      await page.evaluate(() => {
        globalThis.changes = 0;
        document.getElementById('setting-theme').addEventListener('change', () => { globalThis.changes += 1; });
      });
      await page.click(trigger('setting-theme'));
      await page.click('.custom-select[data-select="setting-theme"] .custom-select-option[data-value="dark"]');
      assert.equal(await page.evaluate(() => globalThis.changes), 1);
      assert.equal(await page.textContent(`${trigger('setting-theme')} .custom-select-value`), 'Dark');
      assert.equal((await open_state(page))['setting-theme'], false);

      // a value set from code shows after a refresh, without a change
      const shown = await page.evaluate(async () => {
        const { refresh_custom_select } = await import('/src/shared/custom_select.js');
        document.getElementById('setting-theme').value = 'nord';
        refresh_custom_select(document.querySelector('.custom-select[data-select="setting-theme"]'));
        const control = document.querySelector('.custom-select[data-select="setting-theme"]');
        return [control.querySelector('.custom-select-value').textContent,
          [...control.querySelectorAll('.custom-select-option.selected')].map((o) => o.dataset.value)];
      });
      assert.deepEqual(shown, ['Nord', ['nord']]);
      assert.equal(await page.evaluate(() => globalThis.changes), 1);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
    });
  });

  test('theme and density show at once and are not saved', async (t) => {
    await with_page(t, {}, async ({ page, invocations }) => {
      await open_settings_selects(page);
      const root = () => page.evaluate(() => [document.documentElement.dataset.theme, document.documentElement.dataset.density]);
      await page.click(trigger('setting-theme'));
      await page.click('.custom-select-option[data-value="light"]');
      assert.deepEqual(await root(), ['light', 'comfortable']);
      await page.click(trigger('setting-density'));
      await page.click('.custom-select-option[data-value="compact"]');
      assert.deepEqual(await root(), ['light', 'compact']);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(245, 245, 247)');
      assert.deepEqual(invocations.filter((i) => i.cmd === 'update_settings'), []);
    });
  });

  test('the language list filters by English name, opens whole again, and changes the language at once', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await open_settings_selects(page);
      const options = () => page.evaluate(() => [...document.querySelectorAll('.locale-options-list .custom-select-option')]
        .filter((o) => !o.classList.contains('hidden')).map((o) => o.textContent));
      await page.evaluate(() => {
        globalThis.page_keys = 0;
        document.addEventListener('keydown', () => { globalThis.page_keys += 1; });
      });
      await page.click(trigger('setting-locale'));
      assert.equal(await page.evaluate(() => document.activeElement.id), 'locale-search-input');
      assert.equal((await options()).length, 24);
      await page.evaluate(async () => {
        const list = document.querySelector('.locale-options-list');
        const scrolled = new Promise((resolve) => list.addEventListener('scroll', resolve, { once: true }));
        list.scrollTop = 200;
        await scrolled;
      });
      assert.equal((await open_state(page))['setting-locale'], true, 'scrolling the list keeps it open');
      await page.keyboard.type('ja');
      assert.deepEqual(await options(), ['Japanese']);
      assert.equal(await page.evaluate(() => globalThis.page_keys), 0, 'keys typed in the filter stay there');

      await page.click(trigger('setting-locale'));
      assert.equal((await open_state(page))['setting-locale'], false);
      await page.click(trigger('setting-locale'));
      assert.equal(await page.inputValue('#locale-search-input'), '');
      assert.equal((await options()).length, 24);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'locale-search-input');

      await page.click('.locale-options-list .custom-select-option[data-value="de"]');
      assert.deepEqual(await page.evaluate(() => ({
        lang: document.documentElement.lang,
        stored: localStorage.getItem('app-locale'),
        shown: document.querySelector('.custom-select[data-select="setting-locale"] .custom-select-value').textContent,
        native: document.querySelector('#setting-locale option[value="de"]').textContent,
        placeholder: document.getElementById('search-input').placeholder,
      })), { lang: 'de', stored: 'de', shown: 'German', native: 'Deutsch', placeholder: 'Einträge durchsuchen...' });
    });
  });
});

describe('icon picker', () => {
  test('shows its icon, offers the allowed ones, and shares the closing rules of the selects', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await open_settings_selects(page);
      const picker = () => page.evaluate(async () => {
        const { get_selected_icon } = await import('/src/shared/icon_picker.js');
        const el = document.getElementById('probe-picker');
        return {
          selected: get_selected_icon('probe-picker'),
          shown: el.querySelector('.icon-picker-value [data-icon]')?.dataset.icon,
          marked: [...el.querySelectorAll('.icon-picker-option.selected')].map((o) => o.dataset.icon),
          options: el.querySelectorAll('.icon-picker-option').length,
        };
      });
      const allowed = await page.evaluate(async () => {
        const { icon_picker_markup, init_icon_picker } = await import('/src/shared/icon_picker.js');
        const { state } = await import('/src/frame/state.js');
        document.querySelector('#settings-modal .modal').appendChild(icon_picker_markup('probe-picker'));
        init_icon_picker('probe-picker', 'not-an-icon', 'folder');
        return state.allowed_icons.length;
      });
      assert.deepEqual(await picker(), { selected: 'not-an-icon', shown: 'not-an-icon', marked: [], options: allowed });
      await page.evaluate(async () => (await import('/src/shared/icon_picker.js')).init_icon_picker('probe-picker', null, 'folder'));
      assert.deepEqual(await picker(), { selected: 'folder', shown: 'folder', marked: ['folder'], options: allowed });

      await page.click('#probe-picker .icon-picker-trigger');
      assert.equal((await open_state(page))['probe-picker'], true);
      await page.click('#probe-picker .icon-picker-option[data-icon="star"]');
      assert.deepEqual(await picker(), { selected: 'star', shown: 'star', marked: ['star'], options: allowed });
      assert.equal((await open_state(page))['probe-picker'], false);

      await page.click('#probe-picker .icon-picker-trigger');
      await page.click(trigger('setting-theme'));
      assert.deepEqual(await open_state(page), {
        'setting-locale': false, 'setting-theme': true, 'setting-density': false, 'probe-picker': false,
      });
      await page.click('#probe-picker .icon-picker-trigger');
      await page.click('#settings-modal h2');
      assert.ok(Object.values(await open_state(page)).every((open) => !open));
    });
  });
});
