// The login editor in headless Chromium with the real core: the templates and their dialog,
// adding and editing, the icon picker, the password field and the generator's presets.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';
import {
  clear_toast, count_calls, hold_commands, ids_by_title, lock_page, open_login, open_vault, pause_clock,
  release_held, set_state, toast, until, vault_with, with_view_password, answer_reveal_prompt, is_reveal_prompt_open,
} from './login_helpers.mjs';

const with_page = page_suite({ before, after });

const editor_open = (page) => page.evaluate(() => !document.getElementById('entry-modal').classList.contains('hidden'));

// The editor as a person sees it: heading, labels and placeholders of the shown fields, values.
function read_editor(page) {
  return page.evaluate(() => {
    const names = ['title', 'username', 'password', 'url', 'notes'];
    const shown = names.filter((n) => n === 'title' || !document.getElementById(`entry-field-${n}`).classList.contains('entry-field-hidden'));
    return {
      heading: document.getElementById('modal-title').textContent,
      shown,
      labels: shown.map((n) => document.getElementById(`entry-label-${n}`).textContent),
      placeholders: shown.map((n) => document.getElementById(`entry-${n}`).getAttribute('placeholder')),
      values: Object.fromEntries(names.map((n) => [n, document.getElementById(`entry-${n}`).value])),
      icon: document.getElementById('entry-icon-picker').getAttribute('data-selected'),
      marked: document.querySelector('#entry-icon-picker .icon-picker-option.selected')?.getAttribute('data-icon') ?? null,
      generator: [document.getElementById('gen-password-preset').value, document.getElementById('gen-password-length').value,
        ...[...document.querySelectorAll('.password-field-tools .custom-select-value')].map((v) => v.textContent)],
    };
  });
}

const ALL = ['title', 'username', 'password', 'url', 'notes'];
const NH = '\u2011';

// id, card label, category, icon, URL prefilled, shown fields, labels of the shown fields
const TEMPLATES = [
  ['generic', 'Blank', 'Quick start', 'key', '', ALL, ['Title', 'Username', 'Password', 'URL', 'Notes']],
  ['login', 'Website login', 'Access', 'globe', 'https://', ALL, ['Website or app', 'Username or email', 'Password', 'Login URL', 'Notes']],
  ['email', 'Email account', 'Access', 'mail', '', ALL, ['Account name', 'Email address', 'Password', 'Mail server (optional)', 'Notes']],
  ['api', 'API key', 'Development', 'code', '', ALL, ['Service name', 'Key name or ID', 'API key or secret', 'API endpoint', 'Scopes or notes']],
  ['ssh', 'SSH', 'Development', 'server', '', ALL, ['Connection name', 'User', 'Key passphrase', 'Host', 'Key path or config']],
  ['database', 'Database', 'Development', 'server', '', ALL, ['Database name', 'Username', 'Password', 'Host:port', 'Database or connection']],
  ['wifi', `Wi${NH}Fi`, 'Network', 'wifi', '', ['title', 'password', 'notes'], ['Network name (SSID)', 'Network password', 'Security or notes']],
  ['vpn', 'VPN', 'Network', 'lock', '', ALL, ['VPN name', 'Username', 'Password', 'Server address', 'Protocol or config']],
  ['bank', 'Banking', 'Finance', 'credit', 'https://', ALL, ['Bank or service', 'Username or customer ID', 'Password', 'Login URL', 'Notes']],
  ['social', 'Social', 'Personal', 'social', 'https://', ALL, ['Platform', 'Username or email', 'Password', 'Profile or login URL', 'Notes']],
  ['streaming', 'Streaming', 'Personal', 'music', 'https://', ALL, ['Service', 'Email or username', 'Password', 'Website', 'Notes']],
  ['gaming', 'Gaming', 'Personal', 'game', 'https://', ALL, ['Platform or game', 'Username or email', 'Password', 'Website', 'Notes']],
  ['license', 'Software license', 'Personal', 'box', '', ALL, ['Product or app', 'Account or email', 'License key or serial', 'Activation or download URL', 'Notes']],
  ['work', 'Work account', 'Work & cloud', 'briefcase', 'https://', ALL, ['Work account', 'Username or email', 'Password', 'Login URL', 'Notes']],
  ['cloud', 'Cloud / SaaS', 'Work & cloud', 'cloud', 'https://', ALL, ['Service name', 'Username or access key', 'Password or secret key', 'Console or API URL', 'Notes']],
  ['government', 'Government / ID', 'Sensitive', 'shield', '', ALL, ['Service or agency', 'Username or ID number', 'Password or PIN', 'URL', 'Notes']],
];

describe('templates', () => {
  test('the dialog lists all sixteen by category, and each opens the editor with its labels, fields, URL and icon', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([{ title: 'Existing' }]) }, async ({ page }) => {
      await open_vault(page);
      await page.click('#templates-btn');
      const dialog = await page.evaluate(() => [...document.querySelectorAll('#templates-grid .templates-section')].map((s) => [
        s.querySelector('.templates-section-title').textContent,
        [...s.querySelectorAll('.template-card')].map((c) => [c.dataset.templateId, c.className, c.title,
          c.querySelector('.template-card-label').textContent, c.querySelector('.template-card-icon [data-icon]').getAttribute('data-icon')]),
      ]));
      const categories = [...new Set(TEMPLATES.map(([, , category]) => category))];
      assert.deepEqual(dialog, categories.map((category) => [category, TEMPLATES.filter((r) => r[2] === category)
        .map(([id, label, , icon]) => [id, `template-card template-card--${id}`, label, label, icon])]));
      assert.equal(await page.textContent('#templates-modal-close'), 'Cancel');

      await page.click('#templates-modal-close');
      for (const [id, , , icon, url, shown, labels] of TEMPLATES) {
        // clicked in the page: the mouse's way there is shown once, below
        await page.evaluate((i) => {
          document.getElementById('templates-btn').click();
          document.querySelector(`.template-card[data-template-id="${i}"]`).click();
        }, id);
        assert.equal(await page.isVisible('#templates-modal'), false);
        const editor = await read_editor(page);
        assert.deepEqual([editor.heading, editor.shown, editor.labels, editor.values, editor.icon, editor.marked],
          ['Add entry', shown, labels, { title: '', username: '', password: '', url, notes: '' }, icon, icon], id);
        assert.ok(editor.placeholders.every((p) => p !== ''), id);
        await page.evaluate(() => document.getElementById('modal-cancel').click());
      }

      // a template's hidden fields come back with Add entry; Cancel and the overlay close the dialog
      await page.click('#templates-btn');
      await page.click('.template-card--wifi');
      await page.click('#modal-cancel');
      await page.click('#add-entry-btn');
      assert.deepEqual((await read_editor(page)).labels, TEMPLATES[0][6]);
      await page.click('#modal-cancel');
      await page.click('#templates-btn');
      await page.click('#templates-modal-close');
      assert.equal(await page.isVisible('#templates-modal'), false);
      await page.click('#templates-btn');
      await page.mouse.click(5, 5);
      assert.equal(await page.isVisible('#templates-modal'), false);
    });
  });
});

describe('saving', () => {
  test('a new login goes into the filtered folder, leaves empty fields out and is sent once however often Enter is pressed', async (t) => {
    const prepare = vault_with([{ title: 'Existing' }], ['add_folder', { request: { name: 'Work' } }]);
    await with_page(t, { core: true, prepare }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const folder = (await core.call('list_folders')).folders[0].id;
      const filters = [[folder, 'In folder', folder], ['notes', 'Under notes', null], [null, 'Nowhere', null]];
      for (const [filter, title] of filters) {
        await set_state(page, { folder_filter: filter });
        await page.click('#add-entry-btn');
        await page.fill('#entry-title', title);
        await page.click('#entry-form button[type="submit"]');
        await page.waitForSelector('#entry-modal.hidden', { state: 'attached' });
      }
      const sent = invocations.filter((i) => i.cmd === 'add_entry').map((i) => i.args.request);
      assert.deepEqual(sent, [
        { title: 'In folder', icon: 'key', folder_id: folder },
        { title: 'Under notes', icon: 'key' },
        { title: 'Nowhere', icon: 'key' },
      ]);
      const stored = (await core.call('list_entries')).entries;
      for (const [, title, folder_id] of filters) assert.equal(stored.find((e) => e.title === title).folder_id, folder_id, title);

      // two submits in one go: one request
      await page.click('#add-entry-btn');
      await page.fill('#entry-title', '  Twice  ');
      await page.fill('#entry-notes', ' ');
      await page.evaluate(() => { const form = document.getElementById('entry-form'); form.requestSubmit(); form.requestSubmit(); });
      await page.waitForSelector('#entry-modal.hidden', { state: 'attached' });
      const twice = invocations.filter((i) => i.cmd === 'add_entry').slice(3);
      assert.deepEqual(twice.map((i) => i.args.request), [{ title: '  Twice  ', notes: ' ', icon: 'key' }], 'sent as typed, once');
      await until(() => count_calls(invocations, 'list_entries') >= 5);
      assert.equal(await page.inputValue('#entry-password'), '');
    });
  });

  test('the browser\'s own checks and the core\'s refusals keep the editor open with what was typed', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([{ title: 'Existing' }]) }, async ({ page, invocations }) => {
      await open_vault(page);
      await page.click('#templates-btn');
      await page.click('.template-card--login');
      await page.fill('#entry-title', 'Site');
      await page.click('#entry-form button[type="submit"]');
      assert.equal(await page.evaluate(() => document.getElementById('entry-url').validity.valid), false, '"https://" alone is no URL');
      await page.fill('#entry-url', '');
      await page.fill('#entry-title', '');
      await page.click('#entry-form button[type="submit"]');
      assert.equal(count_calls(invocations, 'add_entry'), 0);

      for (const [title, password, refusal] of [
        ['   ', '', 'Serialization error: Title cannot be empty'],
        ['x'.repeat(257), '', 'Serialization error: Title too long'],
        ['Long password', 'p'.repeat(513), 'Serialization error: Password too long'],
      ]) {
        await clear_toast(page);
        await page.fill('#entry-title', title);
        await page.fill('#entry-password', password);
        await page.click('#entry-form button[type="submit"]');
        await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
        assert.deepEqual(await toast(page), ['error', refusal]);
        assert.equal(await editor_open(page), true);
        assert.deepEqual([await page.inputValue('#entry-title'), await page.inputValue('#entry-password')], [title, password]);
        assert.equal(await page.textContent('#entry-form button[type="submit"]'), 'Save');
      }

      // Escape closes the editor and empties its password; a click outside the box does not
      await page.mouse.click(5, 5);
      assert.equal(await editor_open(page), true);
      await page.keyboard.press('Escape');
      assert.equal(await editor_open(page), false);
      assert.deepEqual([await page.inputValue('#entry-password'), await page.inputValue('#entry-title')], ['', 'Long password']);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
    });
  });

  test('editing starts from the stored login, sends every field as typed and clears an emptied one', async (t) => {
    const login = { title: 'Mail', username: 'me@example.com', password: 'Old-pass-1', url: 'https://mail.example.com', notes: 'keep', icon: 'mail' };
    await with_page(t, { core: true, prepare: vault_with([login]) }, async ({ page, core, invocations }) => {
      await open_vault(page);
      const id = (await ids_by_title(core)).Mail;
      await open_login(page, id);
      // choices of the generator stay as they were for an edit
      await page.evaluate(() => { document.getElementById('gen-password-preset').value = 'pin'; });
      await page.click('#edit-entry-btn');
      const editor = await read_editor(page);
      assert.deepEqual([editor.heading, editor.shown, editor.labels, editor.values, editor.icon, editor.generator[0]],
        ['Edit entry', ALL, TEMPLATES[0][6], { title: 'Mail', username: 'me@example.com', password: 'Old-pass-1',
          url: 'https://mail.example.com', notes: 'keep' }, 'mail', 'pin']);
      assert.equal(await page.textContent('#entry-password-count'), '10 characters');

      await page.fill('#entry-username', '');
      await page.fill('#entry-url', '');
      await page.fill('#entry-notes', ' ');
      await page.click('#entry-icon-picker .icon-picker-trigger');
      await page.click('#entry-icon-picker .icon-picker-option[data-icon="globe"]');
      await page.click('#entry-form button[type="submit"]');
      await page.waitForSelector('#entry-modal.hidden', { state: 'attached' });
      const sent = invocations.filter((i) => i.cmd === 'update_entry').at(-1).args.request;
      assert.deepEqual(sent, { id, title: 'Mail', username: '', password: 'Old-pass-1', url: '', notes: ' ', icon: 'globe' });
      const stored = await core.call('get_entry', { id });
      assert.deepEqual([stored.username ?? '', stored.url ?? '', stored.notes, stored.password, stored.icon],
        ['', '', ' ', 'Old-pass-1', 'globe']);
      // the panel shows the change once the list is reloaded and the login drawn again
      await open_login(page, id);
      assert.equal(await page.getAttribute('.icon-entry-detail [data-icon]', 'data-icon'), 'globe');
    });
  });
});

const SYMBOLS = '!@#$%^&*()-_=+[]{}|;:,.<>?';
const escape_class = (chars) => chars.replace(/[\]\\^-]/g, '\\$&');
const ALL_CLASSES = new RegExp(`^[A-Za-z0-9${escape_class(SYMBOLS)}]+$`);

describe('the generator', () => {
  // preset, custom length, what the field receives
  const PRESETS = [
    ['strong', '20', 20, ALL_CLASSES, { length: 20, symbols: true, numbers: true }],
    ['long', '12', 32, ALL_CLASSES, { length: 32, symbols: true, numbers: true }],
    ['short', '32', 12, ALL_CLASSES, { length: 12, symbols: true, numbers: true }],
    ['alphanumeric', '20', 24, /^[A-Za-z0-9]+$/, { length: 24, symbols: false, numbers: true }],
    ['custom', '32', 32, ALL_CLASSES, { length: 32, symbols: true, numbers: true }],
    ['custom', '12', 12, ALL_CLASSES, { length: 12, symbols: true, numbers: true }],
    ['pin', '32', 6, /^[0-9]{6}$/, null],
  ];

  test('every preset asks the core for its shape (a PIN is six digits drawn in the page); a new login starts at Strong and 20', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([{ title: 'Existing' }]) }, async ({ page, invocations }) => {
      await open_vault(page);
      await page.click('#add-entry-btn');
      // one choice through the controls a person uses, the others set on the selects beneath them
      await page.click('.custom-select[data-select="gen-password-preset"] .custom-select-trigger');
      await page.click('.custom-select[data-select="gen-password-preset"] .custom-select-option[data-value="long"]');
      assert.equal(await page.inputValue('#gen-password-preset'), 'long');
      for (const [preset, length, size, pattern, request] of PRESETS) {
        await page.evaluate(([p, l]) => {
          for (const [id, value] of [['gen-password-preset', p], ['gen-password-length', l]]) {
            const select = document.getElementById(id);
            select.value = value;
            select.dispatchEvent(new Event('change', { bubbles: true }));
          }
          document.getElementById('entry-password').value = 'typed before';
        }, [preset, length]);
        const asked = count_calls(invocations, 'generate_password');
        await page.click('#gen-password-btn');
        await page.waitForFunction(() => document.getElementById('entry-password').value !== 'typed before');
        const value = await page.inputValue('#entry-password');
        const label = `${preset} ${length}`;
        assert.equal(value.length, size, label);
        assert.match(value, pattern, label);
        const calls = invocations.filter((i) => i.cmd === 'generate_password').slice(asked).map((i) => i.args.request);
        assert.deepEqual(calls, request ? [request] : [], label);
        assert.deepEqual(await page.evaluate(() => [document.getElementById('entry-password').type,
          document.getElementById('entry-password-toggle').title, document.getElementById('entry-password-count').textContent]),
        ['text', 'Hide password', `${size} characters`], label);
      }
      // a custom length outside the core's bounds, or none, is brought within them
      const lengths = await page.evaluate(async () => {
        const { generator_request } = await import('/src/items/generator.js');
        return ['3', '500', 'x', ''].map((l) => generator_request('custom', l).length);
      });
      assert.deepEqual(lengths, [8, 128, 20, 20]);
      // the six digits are uniform enough that 200 PINs use every digit
      const digits = await page.evaluate(async () => {
        const { random_pin } = await import('/src/items/generator.js');
        return new Set(Array.from({ length: 200 }, () => random_pin()).join('')).size;
      });
      assert.equal(digits, 10);

      await page.click('#modal-cancel');
      await page.click('#add-entry-btn');
      assert.deepEqual((await read_editor(page)).generator, ['strong', '20', 'Strong (20)', '20']);
      assert.equal(await page.evaluate(() => document.getElementById('entry-password').type), 'password');
    });
  });

  test('a generated password shows for the reveal time after the latest one; a late answer or a lock hides or drops it', async (t) => {
    await with_page(t, { core: true, clock: true, prepare: vault_with([{ title: 'Existing' }], with_view_password) }, async ({ page }) => {
      await open_vault(page);
      await pause_clock(page);
      await page.click('#add-entry-btn');
      const field_type = () => page.evaluate(() => document.getElementById('entry-password').type);
      await page.click('#gen-password-btn');
      await page.waitForFunction(() => document.getElementById('entry-password').value.length === 20);
      assert.equal(await field_type(), 'text', 'shown without the reveal prompt');
      assert.equal(await is_reveal_prompt_open(page), false);
      await page.clock.runFor(3_000);
      const first = await page.inputValue('#entry-password');
      await page.click('#gen-password-btn');
      await page.waitForFunction((f) => document.getElementById('entry-password').value !== f, first);
      await page.clock.runFor(4_999);
      assert.equal(await field_type(), 'text', 'timed from the latest answer');
      await page.clock.runFor(1);
      assert.deepEqual([await field_type(), await page.getAttribute('#entry-password-toggle', 'title')], ['password', 'Show password']);

      // showing it again asks for the password to reveal
      await page.click('#entry-password-toggle');
      assert.equal(await is_reveal_prompt_open(page), true);
      await answer_reveal_prompt(page);
      assert.equal(await field_type(), 'text');
      await page.click('#entry-password-toggle');
      assert.equal(await field_type(), 'password');

      // an answer for an editor that was closed and opened again is dropped
      await hold_commands(page, 'generate_password');
      await page.click('#gen-password-btn');
      await page.click('#modal-cancel');
      await page.click('#add-entry-btn');
      await release_held(page);
      await until(() => page.evaluate(async () => !(await import('/src/shared/busy_button.js')).is_busy('generating_password')));
      assert.deepEqual([await page.inputValue('#entry-password'), await field_type()], ['', 'password']);

      // a lock hides a generated password at once
      await page.click('#gen-password-btn');
      await release_held(page);
      await page.waitForFunction(() => document.getElementById('entry-password').type === 'text');
      await lock_page(page);
      assert.equal(await field_type(), 'password');
      assert.equal(await page.evaluate(async () => (await import('/src/items/generator.js')).generator_hide_pending()), false);
    });
  });
});
