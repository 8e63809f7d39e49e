// The export dialogs in headless Chromium with the real core: the CSV and plain-text files of a
// seeded vault byte for byte, the JSON forms, the order of the password checks, the clipboard
// run and the file run through the host's save dialog.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { page_suite, reused_vault, wait_for_screen } from './harness.mjs';

const with_page = page_suite({ before, after });

const MASTER = 'Correct-Horse-42';
const VIEW_PASSWORD = 'View-Pass-77';
const TOTP_SECRET = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';

// One of each kind, with the texts the formats must take care of: a comma and quotes in a
// title, notes of two lines, CR LF in a note, card expiries with both parts, the year alone
// and neither, a used backup code.
const create = (core) => core.call('create_vault', { request: { password: MASTER } });

async function seed_vault(core, { view_password = false } = {}) {
  await create(core);
  if (view_password) {
    await core.call('set_view_password', { request: { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD } });
  }
  const add = (cmd, request) => core.call(cmd, { request });
  await add('add_entry', { title: 'Bank, "main"', username: 'ann', password: 'pw-1', url: 'https://bank.example', notes: 'line one\nline two' });
  await add('add_entry', { title: 'Mail', username: 'bob', password: 'pw-2' });
  await add('add_text_file', { title: 'Recipe', content: 'flour\r\nsugar\neggs' });
  await add('add_card', {
    name: 'Visa', cardholder_name: 'Ann Lee', number: '4111111111111111', expiry_month: 3, expiry_year: 2030,
    cvv: '123', notes: 'pin at home\nsecond line',
  });
  await add('add_card', { name: 'Store', number: '5500000000000004', expiry_year: 2031 });
  await add('add_card', { name: 'Gift' });
  await add('add_totp_entry', { name: 'GitHub', issuer: 'GitHub Inc', secret: TOTP_SECRET });
  const codes = await add('add_backup_code_entry', { name: 'Recovery', issuer: 'Acme', codes: ['1111-2222', '3333-4444'] });
  await core.call('mark_backup_code_used', { request: { id: codes, index: 0 } });
}
const seed = reused_vault(MASTER, seed_vault);

// The expected files, block by block; `password` is what the Password cells and lines hold.
const CSV_BLOCKS = {
  passwords_only: (password) => [
    'Title,Username,Password,URL,Notes',
    `"Bank, ""main""",ann,${password('pw-1')},https://bank.example,line one line two`,
    `Mail,bob,${password('pw-2')},,`,
  ],
  notes_only: () => ['Title,Content', 'Recipe,flour sugar eggs'],
  cards_only: () => [
    'Name,Cardholder,Number,Expiry,CVV,Notes',
    'Visa,Ann Lee,4111111111111111,3/2030,123,"pin at home\nsecond line"',
    'Store,,5500000000000004,2031,,',
    'Gift,,,,,',
  ],
  totp_only: () => ['Name,Issuer', 'GitHub,GitHub Inc'],
  backup_codes_only: () => ['Name,Issuer,Codes', 'Recovery,Acme,1111-2222; 3333-4444'],
};

const TEXT_BLOCKS = {
  passwords_only: (password) => [
    '--- Entry ---\nTitle: Bank, "main"\nUsername: ann\n'
      + `Password: ${password('pw-1')}\nURL: https://bank.example\nNotes: line one\n  line two\n\n`,
    `--- Entry ---\nTitle: Mail\nUsername: bob\nPassword: ${password('pw-2')}\nURL: \n\n`,
  ],
  notes_only: () => ['--- Note ---\nTitle: Recipe\nContent: flour\r\n  sugar\n  eggs\n\n'],
  cards_only: () => [
    '--- Card ---\nName: Visa\nCardholder: Ann Lee\nNumber: 4111111111111111\nExpiry: 3/2030\nCVV: 123\n'
      + 'Notes: pin at home\nsecond line\n\n',
    '--- Card ---\nName: Store\nCardholder: \nNumber: 5500000000000004\nExpiry: 2031\nCVV: \n\n',
    '--- Card ---\nName: Gift\nCardholder: \nNumber: \nExpiry: \nCVV: \n\n',
  ],
  totp_only: () => ['--- 2FA ---\nName: GitHub\nIssuer: GitHub Inc\n\n'],
  backup_codes_only: () => ['--- Backup codes ---\nName: Recovery\nIssuer: Acme\nCodes: 1111-2222, 3333-4444\n\n'],
};

const SCOPES = Object.keys(CSV_BLOCKS);

function expected_csv(scope, redact) {
  const password = (p) => (redact ? '' : p);
  const blocks = (scope === 'full' ? SCOPES : [scope]).map((s) => CSV_BLOCKS[s](password).join('\r\n'));
  return blocks.join('\r\n\r\n');
}

function expected_text(scope, redact) {
  const password = (p) => (redact ? '' : p);
  return (scope === 'full' ? SCOPES : [scope]).map((s) => TEXT_BLOCKS[s](password).join('')).join('');
}

const value_of = (page, id) => page.evaluate((i) => document.getElementById(i).value, id);
const text_of = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const is_hidden = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('hidden'), id);
const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
const state_field = (page, name) => page.evaluate(async (n) => (await import('/src/frame/state.js')).state[n], name);
const toast = (page) => page.evaluate(() => ({
  text: document.getElementById('toast-container').textContent,
  type: [...document.getElementById('toast-container').classList].find((c) => c.startsWith('toast-') && c !== 'toast-container' && c !== 'toast-visible'),
}));
const calls_of = (invocations, ...names) => invocations.filter((i) => names.includes(i.cmd)).map((i) => i.cmd);

async function open_vault(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'true'; });
}

function open_export(page, which) {
  return page.evaluate(async (w) => {
    if (w === 'file') (await import('/src/dialogs/export_to_file.js')).open_export_to_file_dialog();
    else (await import('/src/dialogs/export.js')).open_export_dialog();
  }, which);
}

// Chooses an option of a picker the way a user does: the trigger, then the option.
async function pick(page, prefix, value) {
  await page.click(`#${prefix}-trigger`);
  await page.click(`#${prefix}-list .export-scope-option[data-value="${value}"]`);
}

// Presses the dialog's action and waits until its run has ended: the button is disabled while
// it runs.
async function run_dialog(page, button) {
  await page.click(`#${button}`);
  await page.waitForFunction((id) => !document.getElementById(id).disabled, button);
}

describe('the export file formats', () => {
  test('CSV and plain text of a seeded vault for every scope, with and without redaction', async (t) => {
    await with_page(t, { core: true, prepare: seed }, async ({ page, core }) => {
      await open_vault(page);
      for (const redact of [false, true]) {
        const document_text = await core.call('export_vault', { request: { redact_passwords: redact } });
        for (const scope of ['full', ...SCOPES]) {
          const built = await page.evaluate(async ([text, s]) => {
            const formats = await import('/src/dialogs/export_formats.js');
            const exported = formats.apply_export_scope(text, s);
            return { csv: formats.export_format('csv').build(exported, s), txt: formats.export_format('txt').build(exported, s) };
          }, [document_text, scope]);
          assert.equal(built.csv, expected_csv(scope, redact), `CSV of ${scope}, redacted ${redact}`);
          assert.equal(built.txt, expected_text(scope, redact), `text of ${scope}, redacted ${redact}`);
        }
        // the secret of the authenticator entry is in the JSON only
        assert.equal(document_text.includes(TOTP_SECRET), true);
      }
    });
  });

  test('an empty vault: nine CSV rows of headers for the full scope, one for a scope, and an empty text', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      const built = await page.evaluate(async () => {
        const f = await import('/src/dialogs/export_formats.js');
        return {
          full_csv: f.build_export_csv({}, 'full'), notes_csv: f.build_export_csv({ text_files: null }, 'notes_only'),
          full_text: f.build_export_text({}, 'full'),
          scoped: f.apply_export_scope('{"entries": []}', 'cards_only').text,
          cells: ['plain', 'a,b', 'say "hi"', 'two\nlines', 'cr\ronly', null, 42].map(f.quote_csv_cell),
        };
      });
      assert.equal(built.full_csv, ['Title,Username,Password,URL,Notes', '', 'Title,Content', '',
        'Name,Cardholder,Number,Expiry,CVV,Notes', '', 'Name,Issuer', '', 'Name,Issuer,Codes'].join('\r\n'));
      assert.equal(built.notes_csv, 'Title,Content');
      assert.equal(built.full_text, '');
      assert.equal(built.scoped, '{\n  "cards": []\n}');
      assert.deepEqual(built.cells, ['plain', '"a,b"', '"say ""hi"""', '"two\nlines"', '"cr\ronly"', '', '42']);
    });
  });
});

describe('the export dialogs', () => {
  test('the checks run in order: master blank, reveal blank, reveal wrong, master wrong; then the clipboard export', async (t) => {
    await with_page(t, { core: true, prepare: (core) => seed_vault(core, { view_password: true }) }, async ({ page, core, invocations }) => {
      await open_vault(page);
      assert.equal(await state_field(page, 'has_view_password'), true);
      await open_export(page, 'clipboard');
      assert.equal(await is_hidden(page, 'export-reveal-row'), false);
      const cases = [
        { master: '', reveal: '', message: 'Enter your master password', calls: [] },
        { master: '  ', reveal: VIEW_PASSWORD, message: 'Enter your master password', calls: [] },
        { master: MASTER, reveal: ' ', message: 'Enter your password to reveal', calls: [] },
        { master: MASTER, reveal: 'wrong-view', message: 'Incorrect password to reveal', calls: ['verify_view_password'] },
        {
          master: `${MASTER} `, reveal: VIEW_PASSWORD, message: 'Incorrect master password',
          calls: ['verify_view_password', 'verify_master_password'],
        },
      ];
      for (const c of cases) {
        const before_calls = invocations.length;
        await page.fill('#export-master-password', c.master);
        await page.fill('#export-reveal-password', c.reveal);
        await run_dialog(page, 'export-do');
        assert.equal(await text_of(page, 'export-error'), c.message, JSON.stringify(c));
        assert.equal(await is_hidden(page, 'export-error'), false);
        assert.deepEqual(calls_of(invocations.slice(before_calls), 'verify_view_password', 'verify_master_password', 'export_vault'), c.calls);
        // a check that says no leaves the dialog open with the passwords as typed
        assert.deepEqual([await value_of(page, 'export-master-password'), await value_of(page, 'export-reveal-password')], [c.master, c.reveal]);
        assert.equal(await is_hidden(page, 'export-modal'), false);
      }

      await pick(page, 'export-scope', 'passwords_only');
      assert.equal(await text_of(page, 'export-scope-hint'), 'Login/password entries only');
      await page.uncheck('#export-redact-passwords');
      await page.fill('#export-master-password', MASTER);
      await page.fill('#export-reveal-password', VIEW_PASSWORD);
      await run_dialog(page, 'export-do');
      const whole = JSON.parse(await core.call('export_vault', { request: { redact_passwords: false } }));
      assert.equal((await record(page)).clipboard_text, JSON.stringify({ entries: whole.entries }, null, 2));
      assert.deepEqual(await toast(page), { text: 'Exported to clipboard (passwords)', type: 'toast-success' });
      assert.equal(await is_hidden(page, 'export-modal'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      assert.equal(await page.evaluate(async () => (await import('/src/shared/clipboard.js')).clipboard_clear_pending()), true,
        'the copy is cleared after the set time');

      // the next opening starts over
      await open_export(page, 'clipboard');
      assert.deepEqual(await page.evaluate(() => ({
        scope: document.getElementById('export-scope').value,
        trigger: document.getElementById('export-scope-trigger-text').textContent,
        hint: document.getElementById('export-scope-hint').textContent,
        redact: document.getElementById('export-redact-passwords').checked,
        selected: [...document.querySelectorAll('#export-scope-list .selected')].map((o) => o.dataset.value),
        master: document.getElementById('export-master-password').value,
        focused: document.activeElement?.id,
      })), {
        scope: 'full', trigger: 'Full vault; everything', hint: 'Entries, notes, 2FA, cards, folders & settings',
        redact: true, selected: ['full'], master: '', focused: 'export-master-password',
      });
    });
  });

  test('the full clipboard export is the core\'s text unchanged; a failed copy closes the dialog with "Export failed"', async (t) => {
    await with_page(t, { core: true, prepare: seed }, async ({ page, core }) => {
      await open_vault(page);
      await open_export(page, 'clipboard');
      await page.fill('#export-master-password', MASTER);
      await run_dialog(page, 'export-do');
      assert.equal((await record(page)).clipboard_text, await core.call('export_vault', { request: { redact_passwords: true } }));
      assert.deepEqual(await toast(page), { text: 'Exported to clipboard — passwords redacted', type: 'toast-success' });

      await page.evaluate(() => { globalThis.__QUORIX__.clipboard.writeText = async () => { throw new Error('no clipboard'); }; });
      await open_export(page, 'clipboard');
      await page.fill('#export-master-password', MASTER);
      await run_dialog(page, 'export-do');
      assert.deepEqual(await toast(page), { text: 'Export failed', type: 'toast-error' });
      assert.equal(await is_hidden(page, 'export-modal'), true);
      assert.equal(await value_of(page, 'export-master-password'), '');
    });
  });

  test('a rejected check shows the core\'s text; a rejected reveal check its own message', async (t) => {
    await with_page(t, { core: true, prepare: create }, async ({ page, core }) => {
      await open_vault(page);
      await open_export(page, 'clipboard');
      await core.call('lock');
      await page.fill('#export-master-password', MASTER);
      await run_dialog(page, 'export-do');
      assert.equal(await text_of(page, 'export-error'), 'Vault is locked');
      await page.evaluate(async () => { (await import('/src/frame/state.js')).state.has_view_password = true; });
      await open_export(page, 'clipboard');
      await page.fill('#export-master-password', MASTER);
      await page.fill('#export-reveal-password', VIEW_PASSWORD);
      await run_dialog(page, 'export-do');
      assert.equal(await text_of(page, 'export-error'), 'Failed to verify password to reveal');
    });
  });

  test('to a file: the local date in the default name east of UTC, the filters, the files written, cancel and failure', async (t) => {
    // 10:30 UTC is already half past midnight of the next day at UTC+14
    await with_page(t, { core: true, prepare: seed, clock: true, timezone: 'Pacific/Kiritimati' }, async ({ page, core, invocations }) => {
      await page.clock.setFixedTime(new Date('2025-03-01T10:30:00Z'));
      await open_vault(page);
      const out = (name) => path.join(core.data_dir, name);
      const save_as = (answer) => page.evaluate((a) => { globalThis.__quorixTest.record.dialog_answers.push(a); }, answer);
      const last_dialog = async () => (await record(page)).dialogs.at(-1);

      await open_export(page, 'file');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'export-to-file-master-password');
      assert.equal(await text_of(page, 'export-to-file-format-trigger-text'), 'JSON (.json)');

      // cancelled: nothing written, no message, the dialog stays
      await page.fill('#export-to-file-master-password', MASTER);
      await pick(page, 'export-to-file-format', 'csv');
      await pick(page, 'export-to-file-scope', 'notes_only');
      await run_dialog(page, 'export-to-file-do');
      assert.deepEqual((await last_dialog()).options, {
        defaultPath: 'quorix-export-2025-03-02.csv',
        filters: [{ name: 'CSV', extensions: ['csv'] }, { name: 'All files', extensions: ['*'] }],
      });
      assert.deepEqual(calls_of(invocations, 'write_export_file'), []);
      assert.equal(await is_hidden(page, 'export-to-file-modal'), false);
      assert.equal(await is_hidden(page, 'export-to-file-error'), true);
      assert.equal(await value_of(page, 'export-to-file-master-password'), MASTER, 'what was typed stays');

      await save_as(out('notes.csv'));
      await run_dialog(page, 'export-to-file-do');
      assert.equal(fs.readFileSync(out('notes.csv'), 'utf8'), expected_csv('notes_only', true));
      assert.deepEqual(await toast(page), { text: 'Exported to file (notes) as CSV', type: 'toast-success' });
      assert.equal(await is_hidden(page, 'export-to-file-modal'), true);

      const runs = [
        { format: 'json', scope: 'full', redact: true, toast: 'Exported to file — passwords redacted', name: 'quorix-export-2025-03-02.json' },
        { format: 'txt', scope: 'full', redact: true, toast: 'Exported to file as TXT', name: 'quorix-export-2025-03-02.txt' },
        { format: 'json', scope: 'full', redact: false, toast: 'Exported to file', name: 'quorix-export-2025-03-02.json' },
      ];
      for (const [index, run] of runs.entries()) {
        const file = out(`run-${index}`);
        await open_export(page, 'file');
        await page.fill('#export-to-file-master-password', MASTER);
        if (run.format !== 'json') await pick(page, 'export-to-file-format', run.format);
        if (!run.redact) await page.uncheck('#export-to-file-redact');
        await save_as(file);
        await run_dialog(page, 'export-to-file-do');
        assert.equal((await last_dialog()).options.defaultPath, run.name);
        const expected = run.format === 'txt'
          ? expected_text(run.scope, run.redact)
          : await core.call('export_vault', { request: { redact_passwords: run.redact } });
        assert.equal(fs.readFileSync(file, 'utf8'), expected, JSON.stringify(run));
        assert.equal((await toast(page)).text, run.toast);
      }

      // a write the core refuses: its text, and the dialog stays open
      await open_export(page, 'file');
      await page.fill('#export-to-file-master-password', MASTER);
      await save_as(out('no-such-folder/export.json'));
      await run_dialog(page, 'export-to-file-do');
      assert.match(await text_of(page, 'export-to-file-error'), /^Serialization error: /);
      assert.equal(await is_hidden(page, 'export-to-file-modal'), false);
      assert.equal(await value_of(page, 'export-to-file-master-password'), MASTER);
    });
  });

  test('the pickers: keys move and choose, Escape closes the list and leaves the dialog, one list open at a time', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await open_export(page, 'file');
      const open_lists = () => page.evaluate(() => [...document.querySelectorAll('.export-scope-dropdown.open')].map((d) => d.id));
      await page.click('#export-to-file-scope-trigger');
      assert.equal(await page.evaluate(() => document.activeElement?.dataset.value), 'full');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      assert.deepEqual(await page.evaluate(() => ({
        value: document.getElementById('export-to-file-scope').value,
        trigger: document.getElementById('export-to-file-scope-trigger-text').textContent,
        hint: document.getElementById('export-to-file-scope-hint').textContent,
      })), { value: 'notes_only', trigger: 'Secure notes only', hint: 'Secure notes only' });
      assert.deepEqual(await open_lists(), []);
      await page.click('#export-to-file-scope-trigger');
      // the open list lies over the next trigger, so the click goes to that trigger directly
      await page.evaluate(() => document.getElementById('export-to-file-format-trigger').click());
      assert.deepEqual(await open_lists(), ['export-to-file-format-dropdown']);
      await page.keyboard.press('Escape');
      assert.deepEqual(await open_lists(), []);
      assert.equal(await is_hidden(page, 'export-to-file-modal'), false);
    });
  });

  test('a lock empties the typed passwords and leaves the dialog beneath the lock overlay', async (t) => {
    await with_page(t, { core: true, prepare: create }, async ({ page }) => {
      await open_vault(page);
      await open_export(page, 'file');
      await page.fill('#export-to-file-master-password', MASTER);
      await page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
      await wait_for_screen(page, 'lock-overlay');
      assert.equal(await value_of(page, 'export-to-file-master-password'), '');
      assert.equal(await is_hidden(page, 'export-to-file-modal'), false);
      // the backdrop closes it
      await page.evaluate(() => document.getElementById('export-to-file-modal').click());
      assert.equal(await is_hidden(page, 'export-to-file-modal'), true);
    });
  });
});
