// The password-to-reveal dialog and the reveal prompt in headless Chromium with the real core:
// setting, changing and removing the password to reveal, wrong passwords, the remembered
// verification, second presses and locking.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, wait_for_screen } from './harness.mjs';

const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';
const REVEAL = 'reveal-pass';

const vault = (view_password = null) => async (core) => {
  await core.call('create_vault', { request: { password: PASSWORD } });
  if (view_password) {
    await core.call('set_view_password', { request: { current_password: null, new_password: view_password, confirm_password: view_password } });
  }
};

// The vault screen with its settings mirror loaded, and the settings dialog's label that the
// dialog keeps up to date (the settings dialog itself is drawn elsewhere).
async function ready(page) {
  await wait_for_screen(page, 'vault-screen');
  await page.evaluate(async () => {
    const { load_vault_settings } = await import('/src/frame/vault_settings.js');
    await load_vault_settings();
    const label = document.createElement('span');
    label.id = 'password-to-view-label';
    document.getElementById('settings-modal').append(label);
  });
}

const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).classList.contains('hidden'), id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const focused = (page) => page.evaluate(() => document.activeElement?.id);
const front_state = (page, key) => page.evaluate(async (k) => (await import('/src/frame/state.js')).state[k], key);
// What the reveal gate holds: its prompt's mode, the remembered verification's time, whether an action waits.
const gate = (page, name) => page.evaluate(async (n) => (await import('/src/shared/reveal_gate.js'))[n](), name);
const calls = (invocations, cmd) => invocations.filter((i) => i.cmd === cmd);
const open_view_password_dialog = (page) => page.evaluate(async () => {
  (await import('/src/dialogs/view_password_dialog.js')).open_view_password_dialog();
});
// A gated action; the page counts how often it ran.
const gated_action = (page) => page.evaluate(async () => {
  const { require_reveal_password } = await import('/src/shared/reveal_gate.js');
  globalThis.__revealed ??= 0;
  require_reveal_password(() => { globalThis.__revealed += 1; });
});
const revealed = (page) => page.evaluate(() => globalThis.__revealed ?? 0);
const prompt_texts = async (page) => [await text(page, 'reveal-prompt-title'), await text(page, 'reveal-prompt-ok-btn'),
  await text(page, 'reveal-prompt-label')];
const REVEAL_TEXTS = ['Enter password to reveal', 'Reveal', 'Password to reveal'];
const REMOVE_TEXTS = ['Enter password to remove', 'Remove', 'Current password'];

async function fill_view_password_form(page, { current = '', next = '', confirm = next } = {}) {
  if (await shown(page, 'view-password-current-row')) await page.fill('#view-password-current', current);
  await page.fill('#view-password-new', next);
  await page.fill('#view-password-confirm', confirm);
}

describe('the password-to-reveal dialog', () => {
  test('sets a first one: the page\'s own checks, the core\'s refusal, then success', async (t) => {
    await with_page(t, { core: true, prepare: vault() }, async ({ page, invocations }) => {
      await ready(page);
      await open_view_password_dialog(page);
      assert.equal(await text(page, 'view-password-modal-title'), 'Password to reveal');
      assert.equal(await text(page, 'view-password-save-btn'), 'Set password');
      assert.deepEqual([await shown(page, 'view-password-current-row'), await shown(page, 'view-password-remove-btn')], [false, false]);
      assert.equal(await focused(page), 'view-password-new');

      const attempts = [
        ['12345', '12345', 'Password must be at least 6 characters', 0],
        ['123456', '123457', 'New passwords do not match', 0],
        [PASSWORD, PASSWORD, 'Serialization error: Password to reveal must be different from your master password', 1],
      ];
      for (const [next, confirm, error, sent] of attempts) {
        await fill_view_password_form(page, { next, confirm });
        await page.press('#view-password-confirm', 'Enter');
        assert.equal(calls(invocations, 'set_view_password').length, 0, 'Enter sends nothing');
        await page.click('#view-password-save-btn');
        await page.waitForFunction((e) => document.getElementById('view-password-error').textContent === e, error);
        assert.equal(calls(invocations, 'set_view_password').length, sent, next);
        assert.equal(await shown(page, 'view-password-modal'), true);
      }

      await fill_view_password_form(page, { next: 'secret' });
      await page.click('#view-password-save-btn');
      await page.waitForFunction(() => document.getElementById('view-password-modal').classList.contains('hidden'));
      assert.deepEqual(calls(invocations, 'set_view_password').at(-1).args,
        { request: { current_password: null, new_password: 'secret', confirm_password: 'secret' } });
      assert.equal(await front_state(page, 'has_view_password'), true);
      assert.equal(await text(page, 'password-to-view-label'), 'Change password to reveal');
      assert.deepEqual(await page.$$eval('#view-password-modal input', (fields) => fields.map((f) => f.value)), ['', '', '']);
    });
  });

  test('changes one: a blank current password is refused in the page, a wrong one by the core', async (t) => {
    await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page, core, invocations }) => {
      await ready(page);
      await open_view_password_dialog(page);
      assert.equal(await text(page, 'view-password-modal-title'), 'Change password to reveal');
      assert.equal(await text(page, 'view-password-save-btn'), 'Change password');
      assert.deepEqual([await shown(page, 'view-password-current-row'), await shown(page, 'view-password-remove-btn')], [true, true]);
      assert.equal(await focused(page), 'view-password-current');

      for (const [current, error] of [['   ', 'Enter your current password to change it'], ['wrong-pass', 'Invalid password']]) {
        await fill_view_password_form(page, { current, next: 'next-pass' });
        await page.click('#view-password-save-btn');
        await page.waitForFunction((e) => document.getElementById('view-password-error').textContent === e, error);
      }
      assert.equal(calls(invocations, 'set_view_password').length, 1, 'the blank one was never sent');

      await fill_view_password_form(page, { current: REVEAL, next: 'next-pass' });
      await page.click('#view-password-save-btn');
      await page.waitForFunction(() => document.getElementById('view-password-modal').classList.contains('hidden'));
      assert.equal(calls(invocations, 'set_view_password').at(-1).args.request.current_password, REVEAL);
      assert.equal(await core.call('verify_view_password', { request: { password: 'next-pass' } }), true);
    });
  });

  test('removes one after the prompt: a wrong password keeps the remove mode, Cancel goes back to reveal', async (t) => {
    await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page, core }) => {
      await ready(page);
      await open_view_password_dialog(page);
      await page.click('#view-password-remove-btn');
      assert.deepEqual([await shown(page, 'reveal-prompt-modal'), await shown(page, 'view-password-modal')], [true, true]);
      assert.deepEqual(await prompt_texts(page), REMOVE_TEXTS);
      assert.equal(await focused(page), 'reveal-prompt-password');

      await page.fill('#reveal-prompt-password', 'wrong-pass');
      await page.click('#reveal-prompt-ok-btn');
      await page.waitForFunction(() => document.getElementById('reveal-prompt-error').textContent === 'Incorrect password');
      assert.deepEqual(await prompt_texts(page), REMOVE_TEXTS);
      assert.equal(await page.inputValue('#reveal-prompt-password'), 'wrong-pass');
      await page.click('#reveal-prompt-cancel-btn');
      assert.equal(await shown(page, 'reveal-prompt-modal'), false);
      assert.deepEqual([await gate(page, 'reveal_prompt_mode'), ...(await prompt_texts(page))], ['reveal', ...REVEAL_TEXTS]);

      // The removal's busy button is watched from here on.
      await page.evaluate(() => {
        const button = document.getElementById('view-password-remove-btn');
        globalThis.__remove_button = [];
        new MutationObserver(() => globalThis.__remove_button.push([button.disabled, button.textContent]))
          .observe(button, { attributes: true, attributeFilter: ['disabled'] });
      });
      await page.click('#view-password-remove-btn');
      await page.fill('#reveal-prompt-password', REVEAL);
      await page.press('#reveal-prompt-password', 'Enter');
      await page.waitForFunction(() => document.getElementById('view-password-modal').classList.contains('hidden'));
      assert.equal(await shown(page, 'reveal-prompt-modal'), false);
      assert.deepEqual(await page.evaluate(() => globalThis.__remove_button), [[true, 'Removing…'], [false, 'Remove']]);
      assert.equal(await front_state(page, 'has_view_password'), false);
      assert.equal(await text(page, 'password-to-view-label'), 'Set password to reveal');
      assert.equal((await core.call('get_settings')).has_view_password, false);
      await gated_action(page);
      assert.equal(await revealed(page), 1, 'the next gated action runs at once');
    });
  });
});

describe('the reveal prompt', () => {
  for (const remember of [false, true]) {
    test(`runs the waiting action once after the right password; with remember ${remember ? 'on the time is kept' : 'off nothing is kept'}`, async (t) => {
      await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page }) => {
        await ready(page);
        await page.evaluate(async (r) => { (await import('/src/frame/state.js')).state.remember_view_password = r; }, remember);
        await gated_action(page);
        assert.equal(await shown(page, 'reveal-prompt-modal'), true);
        assert.deepEqual(await prompt_texts(page), REVEAL_TEXTS);
        assert.equal(await focused(page), 'reveal-prompt-password');
        await page.keyboard.press('Escape');
        assert.equal(await shown(page, 'reveal-prompt-modal'), true, 'Escape leaves it open');

        await page.fill('#reveal-prompt-password', 'wrong-pass');
        await page.press('#reveal-prompt-password', 'Enter');
        await page.waitForFunction(() => document.getElementById('reveal-prompt-error').textContent === 'Incorrect password');
        assert.equal(await revealed(page), 0);

        await page.fill('#reveal-prompt-password', REVEAL);
        await page.press('#reveal-prompt-password', 'Enter');
        await page.waitForFunction(() => document.getElementById('reveal-prompt-modal').classList.contains('hidden'));
        assert.equal(await revealed(page), 1);
        assert.equal(await page.inputValue('#reveal-prompt-password'), '');
        assert.equal(typeof await gate(page, 'remembered_verification_at'), remember ? 'number' : 'object');
        await gated_action(page);
        assert.equal(await shown(page, 'reveal-prompt-modal'), !remember);
      });
    });
  }

  test('its backdrop drops the waiting action; the next opening starts empty', async (t) => {
    await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page }) => {
      await ready(page);
      await gated_action(page);
      await page.fill('#reveal-prompt-password', 'typed');
      await page.mouse.click(5, 5);
      assert.equal(await shown(page, 'reveal-prompt-modal'), false);
      assert.equal(await gate(page, 'reveal_action_waiting'), false);
      await gated_action(page);
      assert.equal(await page.inputValue('#reveal-prompt-password'), '');
      await page.fill('#reveal-prompt-password', REVEAL);
      await page.click('#reveal-prompt-ok-btn');
      await page.waitForFunction(() => document.getElementById('reveal-prompt-modal').classList.contains('hidden'));
      assert.equal(await revealed(page), 1, 'only the action of the second opening ran');
    });
  });

  test('a second press while the core answers sends nothing more', async (t) => {
    await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page, invocations }) => {
      await ready(page);
      await gated_action(page);
      await page.fill('#reveal-prompt-password', REVEAL);
      await page.evaluate(async () => {
        const { confirm_reveal_prompt } = await import('/src/dialogs/reveal_prompt.js');
        await Promise.all([confirm_reveal_prompt(), confirm_reveal_prompt()]);
      });
      assert.equal(calls(invocations, 'verify_view_password').length, 1);
      assert.equal(await revealed(page), 1);

      await open_view_password_dialog(page);
      await fill_view_password_form(page, { current: REVEAL, next: 'other-pass' });
      await page.evaluate(async () => {
        const { submit_view_password } = await import('/src/dialogs/view_password_dialog.js');
        await Promise.all([submit_view_password(), submit_view_password()]);
      });
      assert.equal(calls(invocations, 'set_view_password').length, 1);
    });
  });
});

describe('locking', () => {
  test('closes the prompt and drops its action, empties both dialogs\' password fields, and voids a verification it overtook', async (t) => {
    await with_page(t, { core: true, prepare: vault(REVEAL) }, async ({ page }) => {
      await ready(page);
      await page.evaluate(async () => { (await import('/src/frame/state.js')).state.remember_view_password = true; });
      await open_view_password_dialog(page);
      await fill_view_password_form(page, { current: REVEAL, next: 'typed-new' });
      await gated_action(page);
      await page.fill('#reveal-prompt-password', REVEAL);
      const lock = () => page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());

      await page.evaluate(async () => {
        const { confirm_reveal_prompt } = await import('/src/dialogs/reveal_prompt.js');
        const { lock_front_end } = await import('/src/way_in/locking.js');
        const verifying = confirm_reveal_prompt();  // asked before the lock, answered after it
        await lock_front_end();
        await verifying;
      });
      assert.equal(await revealed(page), 0);
      assert.equal(await gate(page, 'remembered_verification_at'), null);
      assert.equal(await gate(page, 'reveal_action_waiting'), false);
      assert.equal(await shown(page, 'reveal-prompt-modal'), false);
      assert.equal(await page.inputValue('#reveal-prompt-password'), '');
      assert.deepEqual(await page.$$eval('#view-password-modal input', (fields) => fields.map((f) => f.value)), ['', '', '']);
      assert.equal(await shown(page, 'lock-overlay'), true);

      await lock();  // a lock with the prompt already closed changes nothing more
      assert.equal(await shown(page, 'reveal-prompt-modal'), false);
    });
  });
});
