// The payment card views in headless Chromium with the real core: the expiry count by calendar
// days, the masks, the detail's notices, its reveal and copy behind the password to reveal with
// a timer per field, and the card editor.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite } from './harness.mjs';
import {
  clipboard_writes, count_calls, fail_command, hold_answers, is_hidden, last_call, lock_and_unlock, open_item,
  pass_reveal_gate, settle, text_of, toast, vault_with, wait_for_toast,
} from './item_view_steps.mjs';

const with_page = page_suite({ before, after });

const module_call = (page, module, fn, args) => page.evaluate(async ([m, f, a]) => (await import(m))[f](...a), [module, fn, args]);

// Sets the page's clock to a local wall time of its own time zone: [year, month, day, hour, minute].
async function set_local_time(page, [y, mo, d, h, mi]) {
  const ms = await page.evaluate(([a, b, c, e, f]) => new Date(a, b - 1, c, e, f).getTime(), [y, mo, d, h, mi]);
  await page.clock.setFixedTime(ms);
}

describe('card expiry and masks', () => {
  // [today's local time, expiry month, expiry year, days, notice]
  const expiry_cases = [
    // spring forward in Berlin, 30 March 2025: that day has 23 hours
    [[2025, 3, 1, 0, 30], 3, 2025, 30, 'Expires in 30 days'],
    [[2025, 3, 29, 23, 30], 3, 2025, 2, 'Expires in 2 days'],
    [[2025, 3, 30, 12, 0], 3, 2025, 1, 'Expires in 1 day'],
    [[2025, 3, 15, 10, 0], 4, 2025, 46, 'Expires in 46 days'],
    // fall back, 26 October 2025: that day has 25 hours
    [[2025, 10, 1, 0, 30], 10, 2025, 30, 'Expires in 30 days'],
    [[2025, 9, 30, 23, 59], 10, 2025, 31, 'Expires in 31 days'],
    [[2025, 10, 26, 2, 30], 10, 2025, 5, 'Expires in 5 days'],
    [[2025, 10, 20, 8, 0], 11, 2025, 41, 'Expires in 41 days'],
    // leap February, and a February that is not one
    [[2024, 2, 1, 12, 0], 2, 2024, 28, 'Expires in 28 days'],
    [[2024, 2, 29, 23, 59], 2, 2024, 0, 'Expires today'],
    [[2024, 3, 1, 0, 0], 2, 2024, -1, 'Expired'],
    [[2025, 2, 28, 12, 0], 2, 2025, 0, 'Expires today'],
    // the month's last day, the day after, and the edge of the notice
    [[2025, 12, 31, 23, 59], 12, 2025, 0, 'Expires today'],
    [[2026, 1, 1, 0, 0], 12, 2025, -1, 'Expired'],
    [[2025, 11, 1, 12, 0], 12, 2025, 60, 'Expires in 60 days'],
    [[2025, 10, 31, 12, 0], 12, 2025, 61, ''],
    [[2025, 6, 1, 12, 0], null, 2025, null, ''],
    [[2025, 6, 1, 12, 0], 5, undefined, null, ''],
  ];

  test('days_until_expiry counts calendar days in Europe/Berlin across both daylight-saving changes', async (t) => {
    await with_page(t, { clock: true, timezone: 'Europe/Berlin' }, async ({ page }) => {
      for (const [today, month, year, days, notice] of expiry_cases) {
        await set_local_time(page, today);
        const card = { expiry_month: month, expiry_year: year };
        const got = await page.evaluate(async (c) => {
          const m = await import('/src/detail/card_expiry.js');
          return [m.days_until_expiry(c), m.expiry_notice_text(c)];
        }, card);
        assert.deepEqual(got, [days, notice], `${today} for ${month}/${year}`);
      }
    });
  });

  const masks = [
    ['mask_card_number', '4111111111111111', '•••• 1111'],
    ['mask_card_number', '4111 1111-1111 1234', '•••• 1234'],
    ['mask_card_number', '1234', '•••• 1234'],
    ['mask_card_number', '123', '••••'],
    ['mask_card_number', '', '••••'],
    ['mask_card_number', null, '••••'],
    ['group_card_number', '4111111111111111', '4111 1111 1111 1111'],
    ['group_card_number', '378282246310005', '3782 8224 6310 005'],
    ['group_card_number', '1234', '1234'],
    ['group_card_number', '12-34 5', '1234 5'],
    ['group_card_number', null, ''],
    ['mask_cardholder', 'Jane', 'Jane'],
    ['mask_cardholder', 'Jane Q Doe', 'Jane •••••'],
    ['mask_cardholder', '  Jane  Doe ', 'Jane ••••'],
    ['mask_cardholder', 'Zoë Ærø', 'Zoë •••'],
    ['mask_cardholder', '<b>x</b> y', '<b>x</b> •'],
    ['mask_cardholder', '   ', '—'],
    ['mask_cardholder', null, '—'],
  ];

  test('the masks and the grouping of a card number and a cardholder name', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      for (const [fn, input, expected] of masks) {
        assert.equal(await module_call(page, '/src/detail/card_masks.js', fn, [input]), expected, `${fn}(${input})`);
      }
      assert.equal(await module_call(page, '/src/detail/card_masks.js', 'mask_cardholder', ['Ann Lee']), 'Ann •••');
    });
  });
});

const card = (request) => ['add_card', { request }];
const card_reveal_pending = (page) => module_call(page, '/src/items/card_reveal.js', 'card_reveal_pending', []);
const VISA = { name: 'Visa', cardholder_name: 'Jane Q Doe', number: '4111111111111111', cvv: '123', brand: 'Visa', expiry_month: 12, expiry_year: 2026, notes: 'Daily' };
const card_id = async (core, name) => (await core.call('list_cards')).cards.find((c) => c.name === name).id;
const detail = (page) => page.evaluate(() => ({
  notice: [...document.querySelectorAll('.card-expiry-notice')].map((n) => `${n.className}: ${n.textContent}`),
  fields: [...document.querySelectorAll('.card-detail .detail-field')].map((row) => [
    row.querySelector('.field-label').textContent, row.querySelector('.field-value').textContent,
    [...row.querySelectorAll('button')].map((b) => b.getAttribute('data-field') ? `eye:${b.getAttribute('data-field')}` : `copy:${b.getAttribute('data-copy')}`).join(' '),
  ]),
  meta: document.querySelector('#detail-card-meta')?.textContent ?? null,
}));

describe('card detail', () => {
  test('shows the expiry notice by the days left, and each field masked with its buttons', async (t) => {
    const prepare = vault_with(card(VISA), card({ name: 'Old', expiry_month: 10, expiry_year: 2026 }),
      card({ name: 'Fine', cardholder_name: 'Cher', expiry_month: 6, expiry_year: 2030 }), card({ name: 'Half', expiry_month: 3 }));
    await with_page(t, { core: true, clock: true, prepare }, async ({ page, core }) => {
      await set_local_time(page, [2026, 11, 20, 12, 0]);
      const open = async (name) => {
        await open_item(page, 'cards', await card_id(core, name));
        await page.waitForFunction((n) => document.querySelector('.card-detail h2')?.textContent === n, name);
        return detail(page);
      };
      assert.deepEqual(await open('Visa'), {
        notice: ['card-expiry-notice card-expiry-soon: Expires in 41 days'],
        fields: [['Card number', '•••• 1111', 'eye:number copy:number'], ['Cardholder', 'Jane •••••', 'eye:cardholder_name copy:cardholder_name'],
          ['Expiry', '12/2026', ''], ['CVV', '•••', 'eye:cvv copy:cvv'], ['Notes', 'Daily', '']],
        meta: 'Visa',
      });
      assert.deepEqual((await open('Old')).notice, ['card-expiry-notice card-expiry-expired: Expired']);
      assert.deepEqual(await open('Fine'), {
        notice: ['card-expiry-notice card-expiry-ok: In good standing'],
        fields: [['Card number', '—', 'copy:number'], ['Cardholder', 'Cher', 'eye:cardholder_name copy:cardholder_name'],
          ['Expiry', '06/2030', ''], ['CVV', '—', '']],
        meta: null,
      });
      const half = await open('Half');
      assert.deepEqual([half.notice, half.fields[2]], [[], ['Expiry', '—', '']]);
    });
  });

  test('with a password to reveal: masked fields refuse copies; each reveal needs the gate and lasts its own reveal time', async (t) => {
    const prepare = vault_with(card(VISA),
      ['set_view_password', { request: { new_password: 'view-Pass-1', confirm_password: 'view-Pass-1' } }]);
    await with_page(t, { core: true, clock: true, prepare }, async ({ page, core }) => {
      const value = (field) => text_of(page, `.card-${field}-display`);
      const copy = async (field) => {
        await page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
        await page.click(`.copy-card-field[data-copy="${field}"]`);
        await page.waitForFunction(() => document.getElementById('toast-container').textContent !== '');
        return toast(page);
      };
      await page.waitForFunction(() => !document.getElementById('vault-screen').classList.contains('hidden'));
      await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
      await open_item(page, 'cards');
      await page.waitForSelector('.card-detail');

      const locked = { text: 'Password is locked. Enter password to reveal to copy.', type: 'toast-error' };
      assert.deepEqual(await copy('number'), locked);
      assert.deepEqual(await clipboard_writes(page), []);

      await page.click('.reveal-card-btn[data-field="number"]');
      assert.equal(await value('number'), '•••• 1111', 'nothing shows before the password to reveal');
      await pass_reveal_gate(page);
      assert.equal(await value('number'), '4111 1111 1111 1111');
      assert.deepEqual(await copy('number'), { text: 'Copied!', type: 'toast-success' });
      assert.deepEqual((await clipboard_writes(page)).at(-1), '4111111111111111');

      await page.clock.runFor(2000);
      await page.click('.reveal-card-btn[data-field="cvv"]');
      await pass_reveal_gate(page);
      assert.equal(await value('cvv'), '123');
      await page.clock.runFor(3000);
      assert.deepEqual([await value('number'), await value('cvv')], ['•••• 1111', '123'], 'the number masks 5 s after its own reveal');
      assert.deepEqual(await copy('number'), locked);
      await page.clock.runFor(2000);
      assert.equal(await value('cvv'), '•••');
      assert.equal(await card_reveal_pending(page), false);

      // View card shows all three until the whole card's time is up; Hide card masks at once
      await page.click('#view-card-btn');
      await pass_reveal_gate(page);
      assert.deepEqual([await value('number'), await value('cardholder'), await value('cvv')], ['4111 1111 1111 1111', 'Jane Q Doe', '123']);
      assert.deepEqual([await is_hidden(page, '#view-card-btn'), await is_hidden(page, '#hide-card-btn')], [true, false]);
      await page.click('#hide-card-btn');
      assert.deepEqual([await value('number'), await value('cardholder'), await value('cvv')], ['•••• 1111', 'Jane •••••', '•••']);
      assert.deepEqual([await is_hidden(page, '#view-card-btn'), await is_hidden(page, '#hide-card-btn')], [false, true]);
      await page.click('#view-card-btn');
      await pass_reveal_gate(page);
      await page.clock.runFor(4999);
      assert.equal(await value('cvv'), '123');
      await page.clock.runFor(1);
      assert.deepEqual([await value('number'), await value('cvv'), await is_hidden(page, '#view-card-btn')], ['•••• 1111', '•••', false]);

      // a hide needs no gate; a lock takes the card out of the detail and cancels its timer, and the
      // unlock draws it again masked
      await page.click('.reveal-card-btn[data-field="cardholder_name"]');
      await pass_reveal_gate(page);
      await page.click('.reveal-card-btn[data-field="cardholder_name"]');
      assert.equal(await value('cardholder'), 'Jane •••••');
      assert.equal(await is_hidden(page, '#reveal-prompt-modal'), true);
      await page.click('.reveal-card-btn[data-field="cvv"]');
      await pass_reveal_gate(page);
      await lock_and_unlock(page, async () => {
        assert.equal(await page.$('.card-detail'), null);
        assert.equal(await card_reveal_pending(page), false);
      });
      await page.waitForSelector('.card-detail');
      assert.equal(await value('cvv'), '•••');

      // without a password to reveal, a masked field copies its stored value and reveals at once
      await core.call('remove_view_password');
      await page.evaluate(async () => (await import('/src/frame/vault_settings.js')).load_vault_settings());
      await open_item(page, 'cards');
      await page.waitForSelector('.card-detail');
      assert.deepEqual(await copy('cvv'), { text: 'Copied!', type: 'toast-success' });
      assert.equal((await clipboard_writes(page)).at(-1), '123');
      await page.click('.reveal-card-btn[data-field="cvv"]');
      assert.equal(await value('cvv'), '123');
    });
  });
});

describe('card editor', () => {
  const submit = (page) => page.evaluate(() => document.getElementById('card-form').requestSubmit());
  const pick_month = async (page, label) => {
    await page.click('.custom-select[data-select="card-expiry-month"] .custom-select-trigger');
    await page.click(`.custom-select[data-select="card-expiry-month"] .custom-select-option:text-is("${label}")`);
  };

  test('adds a card with empty fields as null, picks a month, and keeps the form\'s own limits', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, core, invocations }) => {
      await page.waitForFunction(() => !document.getElementById('vault-screen').classList.contains('hidden'));
      await page.evaluate(async () => {
        (await import('/src/frame/state.js')).state.section = 'cards';
        (await import('/src/vault/render_section.js')).render_section();
      });
      await page.click('#add-card-btn');
      assert.equal(await text_of(page, '#card-modal-title'), 'Add card');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'card-name');
      await page.fill('#card-name', '  Spare  ');
      await page.fill('#card-expiry-year', '2019');
      await submit(page);
      assert.equal(await page.$eval('#card-expiry-year', (f) => f.validity.rangeUnderflow), true);
      await page.fill('#card-expiry-year', '');
      await page.click('#card-save-btn');
      await wait_for_toast(page, 'Card added');
      assert.deepEqual(last_call(invocations, 'add_card').args.request, {
        name: 'Spare', cardholder_name: null, number: null, expiry_month: null, expiry_year: null, cvv: null, brand: null,
        notes: null, icon: 'credit',
      });
      assert.equal(count_calls(invocations, 'add_card'), 1, 'the year 2019 never reached the core');
      assert.equal(await is_hidden(page, '#card-modal'), true);

      await page.click('#add-card-btn');
      assert.equal(await page.$eval('#card-name', (f) => f.value), '', 'every opening empties the editor');
      await page.fill('#card-name', 'Work');
      await page.fill('#card-number', '4111 1111 1111 1111');
      await pick_month(page, '01');
      assert.equal(await text_of(page, '.custom-select[data-select="card-expiry-month"] .custom-select-value'), '01');
      await page.fill('#card-expiry-year', '2030');
      await page.click('#card-icon-picker .icon-picker-trigger');
      await page.click('#card-icon-picker .icon-picker-option[data-icon="briefcase"]');
      await page.click('#card-save-btn');
      await wait_for_toast(page, 'Card added');
      assert.deepEqual(last_call(invocations, 'add_card').args.request, {
        name: 'Work', cardholder_name: null, number: '4111 1111 1111 1111', expiry_month: 1, expiry_year: 2030, cvv: null,
        brand: null, notes: null, icon: 'briefcase',
      });
      const work = await core.call('get_card', { id: await card_id(core, 'Work') });
      assert.deepEqual([work.number, work.expiry_month, work.expiry_year, work.icon], ['4111111111111111', 1, 2030, 'briefcase']);
      await page.waitForFunction(() => document.querySelectorAll('#entry-list [data-card-id]').length === 2);

      await page.click('#add-card-btn');
      await page.fill('#card-name', 'x'.repeat(129));
      await page.click('#card-save-btn');
      await page.waitForFunction(() => document.getElementById('card-error').textContent !== '');
      assert.equal(await text_of(page, '#card-error'), 'Serialization error: Name too long');
      assert.deepEqual(await page.$eval('#card-save-btn', (b) => [b.disabled, b.textContent]), [false, 'Save']);
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, '#card-modal'), false, 'Escape leaves the card editor open');
      await page.mouse.click(5, 5);
      assert.equal(await is_hidden(page, '#card-modal'), true, 'a click beside the box closes it');
    });
  });

  test('editing clears an emptied text field, says the expiry cannot be removed, and draws the card again', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(card(VISA)) }, async ({ page, core, invocations }) => {
      const id = await open_item(page, 'cards');
      await page.waitForSelector('.card-detail');
      await page.click('#edit-card-btn');
      await page.waitForFunction(() => document.getElementById('card-notes').value === 'Daily');
      assert.equal(await text_of(page, '#card-modal-title'), 'Edit card');
      assert.deepEqual(await page.evaluate(() => ['card-cardholder', 'card-number', 'card-expiry-month', 'card-expiry-year', 'card-cvv', 'card-brand']
        .map((f) => document.getElementById(f).value)), ['Jane Q Doe', '4111111111111111', '12', '2026', '123', 'Visa']);
      assert.equal(await text_of(page, '.custom-select[data-select="card-expiry-month"] .custom-select-value'), '12');

      await pick_month(page, '—');
      await page.click('#card-save-btn');
      assert.equal(await text_of(page, '#card-error'), 'The expiry month and year cannot be removed once saved; choose a month and a year.');
      await settle(page);
      assert.equal(count_calls(invocations, 'update_card'), 0);

      await pick_month(page, '11');
      await page.fill('#card-notes', '');
      await page.fill('#card-brand', '   ');
      await page.click('#card-save-btn');
      await wait_for_toast(page, 'Card updated');
      assert.deepEqual(last_call(invocations, 'update_card').args.request, {
        id, name: 'Visa', cardholder_name: 'Jane Q Doe', number: '4111111111111111', expiry_month: 11, expiry_year: 2026,
        cvv: '123', brand: '', notes: '', icon: 'credit',
      });
      const stored = await core.call('get_card', { id });
      assert.deepEqual([stored.notes ?? null, stored.brand ?? null, stored.expiry_month], [null, null, 11]);
      const shown = await detail(page);
      assert.deepEqual([shown.meta, shown.fields.map((f) => f[0]), shown.fields[2][1]], [null, ['Card number', 'Cardholder', 'Expiry', 'CVV'], '11/2026']);

      // the closed editor still held the number and the security code: a lock empties it
      assert.equal(await page.$eval('#card-cvv', (f) => f.value), '123');
      await lock_and_unlock(page);
      assert.deepEqual(await page.evaluate(() => ['card-number', 'card-cvv', 'card-name'].map((f) => document.getElementById(f).value)), ['', '', '']);
    });
  });

  test('a late answer never fills a later opening; a failed reload after a save is told as that; a refused move to the trash says so', async (t) => {
    const prepare = vault_with(card(VISA), card({ name: 'Other', cardholder_name: 'Bob Roe' }));
    await with_page(t, { core: true, prepare }, async ({ page, core }) => {
      const visa = await card_id(core, 'Visa');
      const other = await card_id(core, 'Other');
      await open_item(page, 'cards', visa);
      await page.waitForSelector('.card-detail');
      await hold_answers(page, 'get_card');
      await page.click('#edit-card-btn');
      await page.click('#card-cancel');
      await page.evaluate(async (id) => (await import('/src/items/card_editor.js')).open_card_editor(id), other);
      await page.waitForFunction(() => globalThis.__held.length === 2);
      await page.evaluate(() => globalThis.__held[1].pass());
      await page.waitForFunction(() => document.getElementById('card-name').value === 'Other');
      await page.evaluate(() => globalThis.__held[0].pass());
      await settle(page);
      assert.deepEqual(await page.evaluate(() => ['card-name', 'card-cardholder', 'card-number'].map((f) => document.getElementById(f).value)),
        ['Other', 'Bob Roe', '']);
      await page.click('#card-cancel');

      // the save goes through; drawing the card again fails, and says so
      await page.evaluate(() => { globalThis.__held.length = 0; });
      await page.click('#edit-card-btn');
      await page.waitForFunction(() => globalThis.__held.length === 1);
      await page.evaluate(() => globalThis.__held[0].pass());
      await page.waitForFunction(() => document.getElementById('card-name').value === 'Visa');
      await page.fill('#card-name', 'Visa Gold');
      await fail_command(page, 'get_card', 'Vault is locked');
      await page.click('#card-save-btn');
      await wait_for_toast(page, 'Card updated');
      assert.equal((await core.call('get_card', { id: visa })).name, 'Visa Gold');
      assert.equal(await text_of(page, '#detail-error .detail-error-message'),
        'The card was saved, but could not be loaded again: Vault is locked');

      await page.reload();
      await open_item(page, 'cards', visa);
      await page.waitForSelector('.card-detail');
      await fail_command(page, 'delete_card', 'Vault is locked');
      await page.click('#delete-card-btn');
      assert.equal(await text_of(page, '#delete-confirm-message'), 'Move this card to trash?');
      await page.click('#delete-confirm-ok');
      await wait_for_toast(page, 'Failed to delete: Vault is locked');
      assert.equal((await toast(page)).type, 'toast-error');
      assert.ok(await page.$('.card-detail'));
      assert.equal((await core.call('list_cards')).cards.length, 2);
    });
  });
});
