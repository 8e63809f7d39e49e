// The authenticator and backup-code views in headless Chromium with the real core: the live
// code and its poll, the add dialogs, and the backup codes' masks, marks and copies.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { page_suite, until } from './harness.mjs';
import {
  clipboard_writes, count_calls, fail_command, held_count, hold_answers, is_hidden, last_call, lock_and_unlock,
  open_item, pass_reveal_gate, pause_clock, settle, show_section, state_of, text_of, toast, vault_with,
  wait_for_toast,
} from './item_view_steps.mjs';

const with_page = page_suite({ before, after });

const SECRET = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';
const add_totp = (name, secret = SECRET) => ['add_totp_entry', { request: { name, secret } }];

function base32_bytes(text) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const c of text.replace(/=+$/, '')) bits += alphabet.indexOf(c).toString(2).padStart(5, '0');
  return Buffer.from(bits.match(/.{8}/g).map((byte) => parseInt(byte, 2)));
}

// RFC 6238 with HMAC-SHA-1, six digits and 30-second steps, at the given Unix time in ms.
function rfc6238_code(secret, unix_ms) {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(unix_ms / 30_000)));
  const mac = createHmac('sha1', base32_bytes(secret)).update(counter).digest();
  const offset = mac[mac.length - 1] & 0x0f;
  return String((mac.readUInt32BE(offset) & 0x7fffffff) % 1_000_000).padStart(6, '0');
}

// The core reads the machine's clock, so the code it gives is the one of the moment between
// asking and answering: the test computes both ends of that moment.
async function codes_around(action) {
  const start = Date.now();
  const result = await action();
  return { result, expected: new Set([rfc6238_code(SECRET, start), rfc6238_code(SECRET, Date.now())]) };
}

const shown_code = (page) => text_of(page, '.totp-code-value');
const wait_for_code = (page) => page.waitForFunction(() => /\d/.test(document.querySelector('.totp-code-value')?.textContent ?? ''));
const totp_poll_running = (page) => page.evaluate(async () => (await import('/src/detail/totp_poll.js')).totp_poll_running());
const revealed_codes_id = (page) => page.evaluate(async () => (await import('/src/items/backup_codes_detail.js')).revealed_backup_codes_id());
// Until the shown code is asked for every second (a polled condition cannot await an import).
async function wait_for_totp_poll(page) {
  await page.evaluate(async () => { globalThis.__totp_poll = await import('/src/detail/totp_poll.js'); });
  await page.waitForFunction(() => globalThis.__totp_poll.totp_poll_ticking());
}

describe('authenticator detail', () => {
  test('shows the current RFC 6238 code as "ddd ddd" with its seconds and bar; Copy code copies it without the blank', async (t) => {
    await with_page(t, { core: true, clock: true, prepare: vault_with(add_totp('GitHub')) }, async ({ page }) => {
      await page.waitForFunction(() => !document.getElementById('vault-screen').classList.contains('hidden'));
      await pause_clock(page); // no tick after the first one changes the code while it is checked
      const { expected } = await codes_around(async () => {
        await open_item(page, 'totp');
        await wait_for_code(page);
      });
      const code = await shown_code(page);
      assert.match(code, /^\d{3} \d{3}$/);
      assert.ok(expected.has(code.replace(' ', '')), `${code} is one of ${[...expected]}`);
      const timer = await page.evaluate(() => ({
        seconds: document.querySelector('.totp-ttl-val').textContent,
        now: document.querySelector('.totp-progress').getAttribute('aria-valuenow'),
        fill: document.querySelector('.totp-progress-fill').style.transform,
      }));
      const seconds = Number(timer.seconds.replace(/s$/, ''));
      assert.ok(seconds >= 1 && seconds <= 30 && timer.seconds === `${seconds}s`);
      assert.equal(timer.now, String(seconds));
      assert.ok(Math.abs(Number(timer.fill.match(/^scaleX\((.*)\)$/)[1]) - seconds / 30) < 1e-5, timer.fill);

      const copied = await codes_around(async () => {
        await page.click('#totp-copy-btn');
        await wait_for_toast(page, 'Copied!');
      });
      const [written] = (await clipboard_writes(page)).slice(-1);
      assert.match(written, /^\d{6}$/);
      assert.ok(copied.expected.has(written));
    });
  });

  test('while the core gives no code the placeholder stays; Copy code says "Failed to copy"', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(add_totp('GitHub')) }, async ({ page }) => {
      await fail_command(page, 'get_totp_code', 'Invalid TOTP secret: Could not decode base32 secret.');
      await open_item(page, 'totp');
      await page.waitForFunction(() => document.querySelector('.totp-code-value'));
      await wait_for_totp_poll(page);
      assert.equal(await shown_code(page), '—— ——');
      assert.equal(await text_of(page, '.totp-ttl-val'), '30s');
      await page.click('#totp-copy-btn');
      await wait_for_toast(page, 'Failed to copy');
      assert.equal((await toast(page)).type, 'toast-error');
      assert.deepEqual(await clipboard_writes(page), []);
    });
  });

  test('the poll asks once a second, stops on a section change and on lock, and runs again when the entry is shown after unlocking', async (t) => {
    await with_page(t, { core: true, clock: true, prepare: vault_with(add_totp('GitHub')) }, async ({ page, invocations }) => {
      const asked = () => count_calls(invocations, 'get_totp_code');
      const run = async (ms) => { await page.clock.runFor(ms); await settle(page); };
      await page.waitForFunction(() => !document.getElementById('vault-screen').classList.contains('hidden'));
      await pause_clock(page);
      await open_item(page, 'totp');
      await wait_for_code(page);
      await wait_for_totp_poll(page);
      assert.equal(asked(), 1, 'the first code is asked at once');
      await run(3000);
      assert.equal(asked(), 4);

      await show_section(page, 'cards');
      await run(3000);
      assert.equal(asked(), 4, 'no code is asked once the detail left the panel');
      assert.equal(await totp_poll_running(page), false);

      // coming back to the section shows the selected entry again, and so does its row's click:
      // each drawing asks once at once
      await open_item(page, 'totp');
      await wait_for_code(page);
      const shown_again = asked();
      assert.ok(shown_again >= 5 && shown_again <= 6, `asked ${shown_again}`);
      await run(2000);
      assert.equal(asked(), shown_again + 2);
      await lock_and_unlock(page, async () => {
        assert.equal(await totp_poll_running(page), false);
        await run(3000);
        assert.equal(asked(), shown_again + 2, 'no code is asked while locked');
      });
      await open_item(page, 'totp');
      await settle(page);
      const after_unlock = asked();
      assert.ok(after_unlock > shown_again + 2, 'shown after unlocking, the code is asked again');
      await run(1000);
      assert.equal(asked(), after_unlock + 1);
      await wait_for_code(page);
    });
  });

  test('only the newest answer is written, and never into another entry\'s detail', async (t) => {
    await with_page(t, { core: true, clock: true, prepare: vault_with(add_totp('First'), add_totp('Second')) }, async ({ page }) => {
      await page.waitForFunction(() => !document.getElementById('vault-screen').classList.contains('hidden'));
      await pause_clock(page);
      await hold_answers(page, 'get_totp_code');
      // The vault screen shows before its lists arrive: the two entries are read once they are in.
      const totp_ids = () => page.evaluate(async () => (await import('/src/frame/state.js')).state.totp_entries.map((e) => e.id));
      await until(async () => (await totp_ids()).length === 2);
      const [first, second] = await totp_ids();
      await open_item(page, 'totp', first);
      await open_item(page, 'totp', second);
      await page.waitForFunction(() => globalThis.__held.length === 2);
      await page.evaluate(() => {
        globalThis.__held[1].answer({ code: '222222', seconds_remaining: 20 });
        globalThis.__held[0].answer({ code: '111111', seconds_remaining: 25 });
      });
      await page.waitForFunction(() => document.querySelector('.totp-code-value').textContent === '222 222');
      await settle(page);
      assert.equal(await shown_code(page), '222 222');
      assert.equal(await page.evaluate(async () => (await import('/src/detail/totp_poll.js')).totp_poll_entry_id()), second);

      // two ticks answered in reverse order: the older answer arrives last and is dropped
      await page.clock.runFor(2000);
      await page.waitForFunction(() => globalThis.__held.length === 4);
      await page.evaluate(() => {
        globalThis.__held[3].answer({ code: '444444', seconds_remaining: 18 });
        globalThis.__held[2].answer({ code: '333333', seconds_remaining: 19 });
      });
      await settle(page);
      assert.equal(await shown_code(page), '444 444');
      assert.equal(await text_of(page, '.totp-ttl-val'), '18s');
      assert.equal(await held_count(page), 4, 'the first entry\'s poll never started');
    });
  });

  test('the star flips at once and is put back when the core refuses; Delete asks first and a refused delete says so', async (t) => {
    await with_page(t, { core: true, prepare: vault_with(add_totp('GitHub')) }, async ({ page, core, invocations }) => {
      const id = await open_item(page, 'totp');
      await wait_for_code(page);
      await page.click('#totp-favorite-btn');
      await page.waitForFunction(() => document.querySelector('#totp-favorite-btn.active'));
      await settle(page);
      assert.deepEqual(last_call(invocations, 'update_totp_entry').args, { request: { id, favorite: true } });
      assert.equal((await core.call('list_totp_entries')).totp_entries[0].favorite, true);

      await fail_command(page, 'update_totp_entry', 'Vault is locked');
      await page.click('#totp-favorite-btn');
      await wait_for_toast(page, 'Failed to update favorite');
      assert.deepEqual(await page.$eval('#totp-favorite-btn', (b) => [b.classList.contains('active'), b.title]), [true, 'Unfavorite']);

      await page.click('#delete-totp-btn');
      await page.click('#delete-confirm-cancel');
      await settle(page);
      assert.equal(count_calls(invocations, 'delete_totp_entry'), 0);
      assert.equal(await totp_poll_running(page), true, 'cancelling keeps the poll running');

      await fail_command(page, 'delete_totp_entry', 'Vault is locked');
      await page.click('#delete-totp-btn');
      await page.click('#delete-confirm-ok');
      await wait_for_toast(page, 'Failed to delete: Vault is locked');
      assert.ok(await page.$('.totp-detail'), 'the detail stays');
      assert.equal(await totp_poll_running(page), true, 'and its code keeps refreshing');

      await page.reload();
      await open_item(page, 'totp');
      await page.click('#delete-totp-btn');
      await page.click('#delete-confirm-ok');
      await page.waitForFunction(() => document.getElementById('detail-panel').classList.contains('empty'));
      assert.deepEqual((await core.call('list_totp_entries')).totp_entries, []);
      assert.equal(await state_of(page, 'selected_totp_id'), null);
      assert.equal(await totp_poll_running(page), false);
    });
  });
});

describe('add 2FA dialog', () => {
  const refusals = [
    { fields: {}, error: 'Enter the secret key or paste the otpauth URL' },
    { fields: { '#totp-name': 'Mail', '#totp-secret': '   ' }, error: 'Enter the secret key or paste the otpauth URL' },
    { fields: { '#totp-secret': SECRET }, error: 'Name is required when adding by secret' },
  ];

  test('refuses what cannot be added, shows the core\'s refusal, adds by secret and by link, and Escape closes it', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, core, invocations }) => {
      await show_section(page, 'totp');
      await page.click('#add-totp-btn');
      assert.equal(await text_of(page, '#totp-modal-title'), 'Add 2FA code');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'totp-name');
      for (const { fields, error } of refusals) {
        for (const field of ['#totp-name', '#totp-secret', '#totp-otpauth', '#totp-issuer']) await page.fill(field, fields[field] ?? '');
        await page.click('#totp-save-btn');
        assert.equal(await text_of(page, '#totp-error'), error);
      }
      await page.fill('#totp-secret', '');
      await page.fill('#totp-otpauth', 'otpauth://hotp/x?secret=AB');
      await page.click('#totp-save-btn');
      await page.waitForFunction(() => document.getElementById('totp-error').textContent.startsWith('Serialization error: Invalid otpauth URL'));
      assert.equal(await is_hidden(page, '#totp-modal'), false);
      assert.equal(await text_of(page, '#totp-save-btn'), 'Add');

      // a secret typed in groups over two lines is sent without its white space
      await page.fill('#totp-otpauth', '');
      await page.fill('#totp-name', '  Mail  ');
      await page.fill('#totp-secret', 'JBSW Y3DP EHPK\t3PXP');
      await page.evaluate(() => { document.getElementById('totp-secret').value += '\nJBSW Y3DP EHPK 3PXP'; });
      await page.fill('#totp-issuer', 'Example');
      await page.click('#totp-save-btn');
      await wait_for_toast(page, '2FA code added');
      assert.deepEqual(last_call(invocations, 'add_totp_entry').args,
        { request: { name: 'Mail', secret: SECRET, issuer: 'Example' } });
      assert.equal(await is_hidden(page, '#totp-modal'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);

      // by link with no name: the name sent is "2FA", the stored one comes from the link
      await page.click('#add-totp-btn');
      assert.equal(await page.$eval('#totp-name', (f) => f.value), '', 'every opening empties the fields');
      await page.fill('#totp-otpauth', `otpauth://totp/ACME:jane?secret=${SECRET}&issuer=ACME`);
      await page.click('#totp-save-btn');
      await wait_for_toast(page, '2FA code added');
      assert.deepEqual(last_call(invocations, 'add_totp_entry').args.request,
        { name: '2FA', otpauth_url: `otpauth://totp/ACME:jane?secret=${SECRET}&issuer=ACME` });
      const names = (await core.call('list_totp_entries')).totp_entries.map((e) => e.name);
      assert.equal(names.length, 2);
      assert.ok(!names.includes('2FA'));
      await page.waitForFunction(() => document.querySelectorAll('#entry-list [data-totp-id]').length === 2);

      await page.click('#add-totp-btn');
      await page.fill('#totp-secret', SECRET);
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, '#totp-modal'), true);
      assert.equal(await page.$eval('#totp-secret', (f) => f.value), SECRET, 'closing keeps the text');
      await lock_and_unlock(page);
      assert.equal(await page.$eval('#totp-secret', (f) => f.value), '', 'a lock forgets it');
    });
  });

  test('a second press while adding sends nothing more; the button shows it works and comes back', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, invocations }) => {
      await show_section(page, 'totp');
      await hold_answers(page, 'add_totp_entry');
      await page.click('#add-totp-btn');
      await page.fill('#totp-name', 'Mail');
      await page.fill('#totp-secret', SECRET);
      await page.click('#totp-save-btn');
      await page.waitForFunction(() => globalThis.__held.length === 1);
      assert.deepEqual(await page.$eval('#totp-save-btn', (b) => [b.disabled, b.textContent, b.classList.contains('btn-loading')]),
        [true, 'Adding…', true]);
      await page.evaluate(() => document.getElementById('totp-form').requestSubmit());
      assert.equal(await held_count(page), 1);
      await page.evaluate(() => globalThis.__held[0].pass());
      await wait_for_toast(page, '2FA code added');
      assert.deepEqual(await page.$eval('#totp-save-btn', (b) => [b.disabled, b.textContent, b.classList.contains('btn-loading')]),
        [false, 'Add', false]);
      await settle(page);
      assert.equal(count_calls(invocations, 'add_totp_entry'), 1);
    });
  });
});

const CODES = ['aaaa-1111', 'bbbb-2222', 'cccc-3333', 'dddd-4444'];
// A list whose second code is used already.
const with_backup_codes = (...more) => async (core) => {
  await vault_with(['add_backup_code_entry', { request: { name: 'Mail', issuer: 'Google', codes: CODES } }], ...more)(core);
  const { id } = (await core.call('list_backup_code_entries')).backup_code_entries[0];
  await core.call('mark_backup_code_used', { request: { id, index: 1 } });
};
const rows = (page) => page.$$eval('#backup-codes-list .backup-code-row', (list) => list.map((r) => [
  r.querySelector('.backup-code-num').textContent, r.querySelector('.backup-code-value').textContent,
  r.getAttribute('data-idx'), r.className, r.querySelectorAll('button').length,
]));

describe('backup-code detail', () => {
  test('with used codes hidden, Mark as used sends the full-list index and the row goes at once; Copy all leaves used codes out', async (t) => {
    await with_page(t, { core: true, prepare: with_backup_codes() }, async ({ page, core, invocations }) => {
      const id = await open_item(page, 'backupCodes');
      await page.waitForSelector('#backup-codes-list');
      assert.equal(await text_of(page, '#backup-count-badge'), '4 codes (1 used)');
      assert.equal(await text_of(page, '.detail-backup-meta .totp-issuer'), 'Google');
      assert.deepEqual((await rows(page))[1], ['2', 'bbbb-2222', '1', 'backup-code-row used', 1]);

      await page.click('#backup-show-used-toggle');
      assert.equal(await page.$eval('#detail-panel', (p) => p.getAttribute('data-show-used-backup-codes')), 'false');
      assert.deepEqual((await rows(page)).map((r) => r.slice(0, 3)),
        [['1', 'aaaa-1111', '0'], ['2', 'cccc-3333', '2'], ['3', 'dddd-4444', '3']]);
      await page.click('.backup-code-row[data-idx="2"] .mark-used-btn');
      assert.deepEqual((await rows(page)).map((r) => r.slice(0, 3)), [['1', 'aaaa-1111', '0'], ['2', 'dddd-4444', '3']]);
      assert.equal(await text_of(page, '#backup-count-badge'), '4 codes (2 used)');
      await settle(page);
      assert.deepEqual(last_call(invocations, 'mark_backup_code_used').args, { request: { id, index: 2 } });
      const stored = await core.call('get_backup_code_entry', { id });
      assert.deepEqual(stored.codes.map((c) => c.used), [false, true, true, false]);

      await page.click('#backup-copy-all-btn');
      await wait_for_toast(page, 'Copied!');
      assert.deepEqual((await clipboard_writes(page)).at(-1), 'aaaa-1111\ndddd-4444');

      // the choice holds for every list and is drawn again from the check box
      await page.click('#backup-show-used-toggle');
      assert.equal((await rows(page)).length, 4);
      await page.click('.backup-code-row[data-idx="1"] .copy-backup-code-btn');
      await page.waitForFunction(() => globalThis.__quorixTest.record.clipboard_text === 'bbbb-2222');
    });
  });

  test('a refused Mark as used puts the code back; a list of one code says "1 code"', async (t) => {
    const single = vault_with(['add_backup_code_entry', { request: { name: 'One', codes: ['only-1'] } }]);
    await with_page(t, { core: true, prepare: single }, async ({ page }) => {
      await open_item(page, 'backupCodes');
      await page.waitForSelector('#backup-codes-list');
      assert.equal(await text_of(page, '#backup-count-badge'), '1 code');
      const warnings = [];
      page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
      await fail_command(page, 'mark_backup_code_used', 'Invalid backup code index');
      await page.click('.mark-used-btn');
      await page.waitForFunction(() => document.querySelector('.backup-code-row .mark-used-btn'));
      assert.equal(await text_of(page, '#backup-count-badge'), '1 code');
      assert.deepEqual(warnings, ['Failed to mark backup code as used: Invalid backup code index']);
      assert.equal((await toast(page)).text, '', 'nothing is shown to the user');
    });
  });

  test('hidden codes show bullets and no buttons; Reveal passes the gate; a lock masks them again', async (t) => {
    const prepare = with_backup_codes(['update_settings', { request: { hide_backup_codes: true } }],
      ['set_view_password', { request: { new_password: 'view-Pass-1', confirm_password: 'view-Pass-1' } }]);
    await with_page(t, { core: true, prepare }, async ({ page }) => {
      const id = await open_item(page, 'backupCodes');
      await page.waitForSelector('#backup-codes-list');
      const masked = await rows(page);
      assert.deepEqual(masked.map((r) => [r[1], r[3], r[4]]), Array(4).fill(['••••••••', 'backup-code-row masked', 0]));
      assert.equal(await page.$('#backup-copy-all-btn'), null);

      await page.click('#backup-codes-reveal-btn');
      assert.equal((await rows(page))[0][1], '••••••••', 'nothing shows before the password to reveal');
      await pass_reveal_gate(page);
      assert.deepEqual((await rows(page)).map((r) => r[1]), CODES);
      assert.ok(await page.$('#backup-codes-hide-btn'));
      assert.ok(await page.$('#backup-copy-all-btn'));
      assert.equal(await revealed_codes_id(page), id);

      await lock_and_unlock(page, async () => {
        assert.equal(await revealed_codes_id(page), null);
        assert.deepEqual(await rows(page), [], 'the detail holds no code while locked');
      });
      await page.waitForSelector('#backup-codes-reveal-btn');
      assert.deepEqual((await rows(page)).map((r) => r[1]), Array(4).fill('••••••••'), 'drawn again masked');
      await open_item(page, 'backupCodes');
      await page.waitForSelector('#backup-codes-reveal-btn');
      assert.deepEqual((await rows(page)).map((r) => r[1]), Array(4).fill('••••••••'));
    });
  });
});

describe('add backup codes dialog', () => {
  const splits = [
    { text: 'a1, b2,c3', codes: ['a1', 'b2', 'c3'] },
    { text: '\n a1 \r\n\r\n b 2 ,, \n,c3\n', codes: ['a1', 'b 2', 'c3'] },
    { text: 'x,x\nx', codes: ['x', 'x', 'x'] },
  ];

  test('splits the codes at line feeds and commas, refuses what the core refuses, and Escape closes it', async (t) => {
    await with_page(t, { core: true, prepare: vault_with() }, async ({ page, core, invocations }) => {
      await show_section(page, 'backupCodes');
      for (const { text, codes } of splits) {
        await page.click('#add-backupcode-btn');
        assert.equal(await text_of(page, '#backupcode-modal-title'), 'Add backup codes');
        await page.fill('#backupcode-name', 'Mail');
        await page.fill('#backupcode-codes', text);
        await page.click('#backupcode-save-btn');
        await wait_for_toast(page, 'Backup codes added');
        assert.deepEqual(last_call(invocations, 'add_backup_code_entry').args.request, { name: 'Mail', codes });
        await page.evaluate(() => { document.getElementById('toast-container').textContent = ''; });
      }
      assert.equal((await core.call('list_backup_code_entries')).backup_code_entries.length, 3);

      await page.click('#add-backupcode-btn');
      await page.fill('#backupcode-name', '   ');
      await page.fill('#backupcode-codes', 'a1');
      await page.click('#backupcode-save-btn');
      assert.equal(await text_of(page, '#backupcode-error'), 'Name is required');
      await page.fill('#backupcode-name', 'Mail');
      await page.fill('#backupcode-issuer', 'Google');
      await page.fill('#backupcode-codes', ' ,\n , ');
      await page.click('#backupcode-save-btn');
      assert.equal(await text_of(page, '#backupcode-error'), 'Enter at least one backup code (one per line or comma-separated)');
      await page.fill('#backupcode-codes', Array.from({ length: 21 }, (_, i) => `code-${i}`).join('\n'));
      await page.click('#backupcode-save-btn');
      await page.waitForFunction(() => document.getElementById('backupcode-error').textContent !== ''
        && !document.getElementById('backupcode-error').textContent.startsWith('Enter'));
      assert.equal(await text_of(page, '#backupcode-error'), 'Serialization error: Too many backup codes (max 20)');
      assert.equal(last_call(invocations, 'add_backup_code_entry').args.request.issuer, 'Google');
      assert.equal(await is_hidden(page, '#backupcode-modal'), false);
      await page.keyboard.press('Escape');
      assert.equal(await is_hidden(page, '#backupcode-modal'), true);
    });
  });
});
