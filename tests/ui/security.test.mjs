// The security dialog's vault proof and the master-password change, in headless Chromium with
// the real core: the proof is checked against the vault file itself.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { page_suite, wait_for_screen } from './harness.mjs';
import {
  MASTER, count_calls, hold_commands, lock_page, release_held, until, vault_with,
} from './login_helpers.mjs';

const with_page = page_suite({ before, after });

const NEW_MASTER = 'Abcdef12'; // exactly the shortest the page accepts

async function open_vault_screen(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'true'; });
}

const is_open = (page, id) => page.evaluate((i) => !document.getElementById(i).classList.contains('hidden'), id);
const text = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);

function proof_shown(page) {
  return page.evaluate(() => {
    const result = document.getElementById('security-verify-result');
    const rows = [...result.querySelectorAll('.security-verify-row')].map((row) => [
      row.querySelector('.security-verify-label').textContent,
      row.lastElementChild.textContent,
    ]);
    return {
      icon: document.getElementById('security-verify-result-icon').className,
      has_icon: document.querySelector('#security-verify-result-icon svg') !== null,
      title: document.getElementById('security-verify-result-title').textContent,
      detail: document.getElementById('security-verify-result-detail').textContent,
      rows,
      placeholder: document.getElementById('security-verify-path-placeholder').textContent,
      how_to_shown: !document.querySelector('.security-verify-how').classList.contains('hidden'),
    };
  });
}

async function run_proof(page) {
  await page.click('#security-verify-run');
  await page.waitForFunction(() => !document.getElementById('security-verify-run').disabled
    && !document.getElementById('security-verify-result').classList.contains('hidden'));
}

describe('vault proof', () => {
  test('the path, SHA-256, size and first bytes are those of the vault file; each opening starts without them', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([]) }, async ({ page, core }) => {
      await open_vault_screen(page);
      await page.click('#security-btn');
      assert.equal(await is_open(page, 'security-modal'), true);
      assert.equal(await is_open(page, 'security-verify-result'), false);
      await run_proof(page);

      const file = path.join(core.data_dir, 'com.quorix.app', 'vault.bin');
      const bytes = fs.readFileSync(file);
      const seen = await proof_shown(page);
      assert.deepEqual(seen.rows, [
        ['File', file],
        ['SHA-256', crypto.createHash('sha256').update(bytes).digest('hex')],
        ['Size', `${bytes.length} bytes`],
        ['First 32 bytes (hex)', bytes.subarray(0, 32).toString('hex')],
      ]);
      assert.equal(seen.icon, 'security-verify-result-icon success');
      assert.equal(seen.has_icon, true);
      assert.equal(seen.title, 'Vault file proof');
      assert.equal(seen.placeholder, file);
      assert.equal(seen.how_to_shown, true);
      assert.match(await text(page, '.security-verify-how'), /^To verify: hash the file yourself \(e\.g\. in a terminal: sha256sum ".*"\)\. The hash must match the one above\.$/);

      await page.keyboard.press('Escape');
      assert.equal(await is_open(page, 'security-modal'), false);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      // again from the settings, which close on the way
      await page.click('#settings-btn');
      await page.click('#security-info-btn');
      assert.equal(await is_open(page, 'settings-modal'), false);
      assert.equal(await is_open(page, 'security-modal'), true);
      assert.equal(await is_open(page, 'security-verify-result'), false);
      await page.click('#security-modal-close');
      assert.equal(await is_open(page, 'security-modal'), false);
    });
  });

  test('without a vault file the proof fails with the core\'s words', async (t) => {
    await with_page(t, { core: true, storage: { quorix_onboarding_done: 'true' } }, async ({ page }) => {
      await wait_for_screen(page, 'setup-screen');
      await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'true'; });
      await page.evaluate(async () => (await import('/src/dialogs/security.js')).open_security_dialog());
      await run_proof(page);
      const seen = await proof_shown(page);
      assert.equal(seen.icon, 'security-verify-result-icon error');
      assert.equal(seen.has_icon, true);
      assert.equal(seen.title, 'Verification failed');
      assert.equal(seen.detail, 'Serialization error: No vault file yet. Create and unlock a vault first.');
      assert.equal(seen.placeholder, '');
      assert.equal(seen.how_to_shown, false);
      // a click on the backdrop closes it
      await page.mouse.click(4, 4);
      assert.equal(await is_open(page, 'security-modal'), false);
    });
  });
});

describe('master-password change', () => {
  const fields = (page) => page.evaluate(() => ['change-current', 'change-new', 'change-confirm'].map((id) => document.getElementById(id).value));
  const error = (page) => page.evaluate(() => {
    const line = document.getElementById('change-password-error');
    return line.classList.contains('hidden') ? null : line.textContent;
  });

  async function type(page, current, next, confirmation) {
    await page.fill('#change-current', current);
    await page.fill('#change-new', next);
    await page.fill('#change-confirm', confirmation);
  }
  const submit = (page) => page.click('#change-password-form button[type=submit]');

  test('the page\'s checks send nothing; a wrong current password is the core\'s "Invalid password"', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([]) }, async ({ page, invocations }) => {
      await open_vault_screen(page);
      await page.click('#settings-btn');
      await page.click('#change-password-btn');
      assert.equal(await is_open(page, 'settings-modal'), false);
      assert.equal(await is_open(page, 'change-password-modal'), true);
      assert.deepEqual(await fields(page), ['', '', '']);

      await type(page, MASTER, 'Abcdef12', 'Abcdef13');
      await submit(page);
      assert.equal(await error(page), 'New passwords do not match');

      await type(page, MASTER, 'Abc-123', 'Abc-123');
      await submit(page);
      assert.equal(await page.evaluate(() => document.getElementById('change-new').validity.tooShort), true);
      // past the browser's own check, the page's rule speaks
      await page.evaluate(() => document.getElementById('change-password-form')
        .dispatchEvent(new Event('submit', { cancelable: true })));
      assert.equal(await error(page), 'Password must be at least 8 characters');
      assert.equal(count_calls(invocations, 'change_master_password'), 0);

      await type(page, 'Not-The-Password-1', NEW_MASTER, NEW_MASTER);
      await page.press('#change-confirm', 'Enter');
      await page.waitForFunction(() => !document.getElementById('change-password-error').classList.contains('hidden'));
      assert.equal(await error(page), 'Invalid password');
      assert.deepEqual(await fields(page), ['Not-The-Password-1', NEW_MASTER, NEW_MASTER], 'a refused change keeps what was typed');
      assert.equal(await is_open(page, 'change-password-modal'), true);

      // the backdrop does not close it; Escape does, and empties what was typed
      await type(page, 'a', 'b', 'c');
      await page.mouse.click(4, 4);
      assert.equal(await is_open(page, 'change-password-modal'), true);
      await page.keyboard.press('Escape');
      assert.equal(await is_open(page, 'change-password-modal'), false);
      assert.deepEqual(await fields(page), ['', '', '']);
      assert.equal(count_calls(invocations, 'change_master_password'), 1);
    });
  });

  test('a change runs once however often it is pressed; the vault then unlocks with the new password', async (t) => {
    await with_page(t, { core: true, prepare: vault_with([]) }, async ({ page, invocations }) => {
      await open_vault_screen(page);
      await page.evaluate(async () => (await import('/src/dialogs/change_password.js')).open_change_password_dialog());
      await type(page, MASTER, NEW_MASTER, NEW_MASTER);
      await hold_commands(page, 'change_master_password');
      await submit(page);
      await page.press('#change-confirm', 'Enter');
      const button = await page.evaluate(() => {
        const b = document.querySelector('#change-password-form button[type=submit]');
        return [b.disabled, b.textContent];
      });
      assert.deepEqual(button, [true, 'Changing…']);
      await release_held(page);
      await page.waitForFunction(() => document.getElementById('change-password-modal').classList.contains('hidden'));
      assert.equal(count_calls(invocations, 'change_master_password'), 1);
      assert.deepEqual(await fields(page), ['', '', '']);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      assert.equal(await text(page, '#change-password-form button[type=submit]'), 'Change');

      // typed passwords also go when the vault locks with the dialog open
      await page.evaluate(async () => (await import('/src/dialogs/change_password.js')).open_change_password_dialog());
      await type(page, MASTER, 'x', 'y');
      await lock_page(page);
      assert.equal(await is_open(page, 'lock-overlay'), true);
      assert.deepEqual(await fields(page), ['', '', '']);

      await page.fill('#relock-password', NEW_MASTER);
      await page.click('#relock-btn');
      await until(async () => !(await is_open(page, 'lock-overlay')));
      assert.equal(await is_open(page, 'vault-screen'), true);
    });
  });
});
