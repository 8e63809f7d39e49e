// The way into the vault and out of it, in headless Chromium with the real core and a clock
// the test controls: onboarding, setup, unlocking, locking, clipboard clearing, the reveal gate.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { page_suite, shown_screen, until, wait_for_screen } from './harness.mjs';

// The page runs on its unbundled modules here, so a test can use the same module instances.
const with_page = page_suite({ before, after });

const PASSWORD = 'Correct-Horse-42';
const create = (password = PASSWORD) => (core) => core.call('create_vault', { request: { password } });
const create_and = (...steps) => async (core) => {
  await create()(core);
  for (const [cmd, args] of steps) await core.call(cmd, args);
};

const text_of = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const value_of = (page, id) => page.evaluate((i) => document.getElementById(i).value, id);
const is_hidden = (page, id) => page.evaluate((i) => document.getElementById(i).classList.contains('hidden'), id);
const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
const emit = (page, event, payload = null) =>
  page.evaluate(([e, p]) => globalThis.__quorixTest.emit(e, p), [event, payload]);

// From here on the page's time moves only when the test moves it.
async function pause_clock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

async function create_vault_through_setup(page, password = PASSWORD) {
  await wait_for_screen(page, 'setup-screen');
  await page.fill('#setup-password', password);
  await page.fill('#setup-confirm', password);
  await page.click('#setup-btn');
  await wait_for_screen(page, 'vault-screen');
}

describe('onboarding and setup', () => {
  test('a fresh start shows onboarding; its steps follow Next and the dots; Skip leads to setup', async (t) => {
    await with_page(t, { core: true }, async ({ page }) => {
      await wait_for_screen(page, 'onboarding-screen');
      const step = () => page.evaluate(() => ({
        shown: [...document.querySelectorAll('.onboarding-step')].filter((s) => !s.classList.contains('hidden')).map((s) => s.dataset.step),
        dots: [...document.querySelectorAll('.onboarding-dot')].map((d) => d.getAttribute('aria-selected')),
        next: !document.getElementById('onboarding-next').classList.contains('hidden'),
        start: !document.getElementById('onboarding-get-started').classList.contains('hidden'),
      }));
      assert.deepEqual(await step(), { shown: ['1'], dots: ['true', 'false', 'false'], next: true, start: false });
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'onboarding-next', 'the introduction takes the focus');
      await page.click('#onboarding-next');
      await page.click('#onboarding-next');
      assert.deepEqual(await step(), { shown: ['3'], dots: ['false', 'false', 'true'], next: false, start: true });
      await page.click('.onboarding-dot[data-step="1"]');
      assert.deepEqual(await step(), { shown: ['1'], dots: ['true', 'false', 'false'], next: true, start: false });
      await page.click('#onboarding-skip');
      assert.deepEqual(await shown_screen(page), ['setup-screen']);
      assert.equal(await page.evaluate(() => localStorage.getItem('quorix_onboarding_done')), 'true');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'setup-password', 'the setup screen asks for the password');
    });
  });

  test('a 7-character master password is refused with the core\'s own rule', async (t) => {
    await with_page(t, { core: true, storage: { quorix_onboarding_done: 'true' } }, async ({ page, invocations }) => {
      await wait_for_screen(page, 'setup-screen');
      await page.fill('#setup-password', 'Abc-123');
      await page.fill('#setup-confirm', 'Abc-123');
      await page.click('#setup-btn');
      assert.equal(await page.evaluate(() => document.getElementById('setup-password').validity.tooShort), true);
      // past the browser's own check, the page's rule speaks
      await page.evaluate(() => document.getElementById('setup-form')
        .dispatchEvent(new Event('submit', { cancelable: true })));
      const shown = await text_of(page, 'setup-error');
      const core_text = await page.evaluate(async () => {
        const core = await import('/src/frame/command_client.js');
        return core.create_vault('Abc-123').then(() => 'created', (e) => e.message);
      });
      assert.equal(shown, 'Password must be at least 8 characters');
      assert.equal(core_text, `Serialization error: ${shown}`);
      assert.equal(invocations.filter((i) => i.cmd === 'create_vault').length, 1, 'only the direct call reached the core');
      assert.deepEqual(await shown_screen(page), ['setup-screen']);
    });
  });

  const refusals = [
    { password: 'abcdefgh', confirm: 'abcdefgh', error: 'Choose a stronger password (add numbers and symbols)' },
    { password: 'Abcdefgh', confirm: 'Abcdefgx', error: 'Passwords do not match' },
  ];
  test('setup refuses a mismatch and a weak password; the meter follows the typing', async (t) => {
    await with_page(t, { storage: { quorix_onboarding_done: 'true' } }, async ({ page, invocations }) => {
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      await page.evaluate(() => {
        document.getElementById('unlock-screen').classList.add('hidden');
        document.getElementById('setup-screen').classList.remove('hidden');
      });
      for (const r of refusals) {
        await page.fill('#setup-password', r.password);
        await page.fill('#setup-confirm', r.confirm);
        await page.click('#setup-btn');
        assert.equal(await text_of(page, 'setup-error'), r.error);
      }
      assert.equal(invocations.filter((i) => i.cmd === 'create_vault').length, 0);
      const meter = async (password) => {
        await page.fill('#setup-password', password);
        return page.evaluate(() => {
          const fill = document.getElementById('setup-strength-fill');
          return [fill.className, fill.style.width, document.getElementById('setup-strength-hint').textContent];
        });
      };
      assert.deepEqual(await meter('abcdefgh'), ['strength-fill strength-weak', '25%', 'Weak']);
      assert.deepEqual(await meter('abcdEFGH'), ['strength-fill strength-fair', '50%', 'Fair']);
      assert.deepEqual(await meter('abcdEFGH1'), ['strength-fill strength-good', '75%', 'Good']);
      assert.deepEqual(await meter('abcdEFGH12!?'), ['strength-fill strength-strong', '100%', 'Strong']);
      assert.deepEqual(await meter(''), ['strength-fill strength-weak', '0%', 'Use a mix of letters, numbers, and symbols']);
    });
  });

  test('creating a vault shows the vault and forgets the typed password; a reload shows the vault at once', async (t) => {
    await with_page(t, { core: true, storage: { quorix_onboarding_done: 'true' } }, async ({ page, core }) => {
      await create_vault_through_setup(page);
      assert.deepEqual([await value_of(page, 'setup-password'), await value_of(page, 'setup-confirm')], ['', '']);
      assert.equal(await core.call('is_unlocked'), true);
      await page.reload();
      await wait_for_screen(page, 'vault-screen');
      assert.deepEqual(await shown_screen(page), ['vault-screen']);
    });
  });
});

describe('error lines', () => {
  const forms = [
    { shown: 'setup-screen', card: '#setup-screen .auth-card', fields: ['setup-password', 'setup-confirm'], error: 'setup-error' },
    { shown: 'unlock-screen', card: '#unlock-screen .auth-card', fields: ['master-password'], error: 'unlock-error' },
    { shown: 'lock-overlay', card: '.lock-card', fields: ['relock-password'], error: 'relock-error' },
  ];
  test('an error leaves its card where it is, and goes once the user types again', async (t) => {
    await with_page(t, {}, async ({ page }) => {
      await page.setViewportSize({ width: 800, height: 600 });
      await page.waitForFunction(() => document.documentElement.dataset.theme);
      for (const form of forms) {
        for (const field of form.fields) {
          const top = () => page.evaluate((card) => document.querySelector(card).getBoundingClientRect().top, form.card);
          await page.evaluate(async ({ shown, error }) => {
            for (const id of ['setup-screen', 'unlock-screen', 'lock-overlay']) document.getElementById(id).classList.toggle('hidden', id !== shown);
            (await import('/src/frame/dom.js')).show_message(document.getElementById(error), 'Invalid password');
          }, form);
          await page.evaluate((error) => document.getElementById(error).classList.add('hidden'), form.error);
          const without = await top();
          await page.evaluate((error) => document.getElementById(error).classList.remove('hidden'), form.error);
          assert.equal(await top(), without, `${form.error} moves its card`);
          await page.type(`#${field}`, 'x');
          assert.deepEqual([await is_hidden(page, form.error), await text_of(page, form.error)], [true, ''], `typing in ${field}`);
        }
      }
    });
  });
});

describe('unlocking and locking', () => {
  test('idle for the lock time shows the lock screen and the core is locked; the overlay unlocks again', async (t) => {
    await with_page(t, { core: true, clock: true, storage: { quorix_onboarding_done: 'true' } }, async ({ page, core }) => {
      await create_vault_through_setup(page);
      await pause_clock(page);
      await page.keyboard.press('Shift');
      await page.clock.runFor(299_000);
      await page.keyboard.press('Shift');
      await page.clock.runFor(299_000);
      assert.equal(await is_hidden(page, 'lock-overlay'), true, 'activity restarted the timer');
      await page.clock.runFor(1_000);
      assert.equal(await is_hidden(page, 'lock-overlay'), false);
      assert.deepEqual(await shown_screen(page), ['vault-screen']);
      assert.equal(await core.call('is_unlocked'), false);

      await page.fill('#relock-password', 'Wrong-Horse-42');
      await page.click('#relock-btn');
      await page.waitForFunction(() => document.getElementById('relock-error').textContent !== '');
      assert.equal(await text_of(page, 'relock-error'), 'Invalid password');
      await page.fill('#relock-password', PASSWORD);
      await page.click('#relock-btn');
      await page.waitForFunction(() => document.getElementById('lock-overlay').classList.contains('hidden'));
      assert.equal(await value_of(page, 'relock-password'), '');
      assert.equal(await core.call('is_unlocked'), true);
    });
  });

  test('the unlock screen shows "Invalid password" for a wrong one and opens the vault with the right one', async (t) => {
    await with_page(t, { core: true, prepare: create_and(['lock', {}]) }, async ({ page, core }) => {
      await wait_for_screen(page, 'unlock-screen');
      await page.fill('#master-password', 'Wrong-Horse-42');
      await page.click('#unlock-btn');
      await page.waitForFunction(() => !document.getElementById('unlock-error').classList.contains('hidden'));
      assert.equal(await text_of(page, 'unlock-error'), 'Invalid password');
      assert.equal(await value_of(page, 'master-password'), 'Wrong-Horse-42');
      await page.fill('#master-password', PASSWORD);
      await page.click('#unlock-btn');
      await wait_for_screen(page, 'vault-screen');
      assert.equal(await value_of(page, 'master-password'), '');
      assert.equal(await text_of(page, 'unlock-btn'), 'Unlock');
      assert.equal(await core.call('is_unlocked'), true);
    });
  });

  const add_early_bird = ['add_entry', { request: { title: 'Early bird', username: 'e@example.com', password: 'pw-early-1', url: '', notes: '' } }];
  async function unlock_to_early_bird(page) {
    await page.fill('#master-password', PASSWORD);
    await page.click('#unlock-btn');
    await wait_for_screen(page, 'vault-screen');
    await page.waitForFunction(() => document.querySelector('#entry-list .entry-item')?.textContent.includes('Early bird'));
  }

  test('unlocking asks for the logins once, before the vault\'s settings, and shows them', async (t) => {
    await with_page(t, { core: true, prepare: create_and(add_early_bird, ['lock', {}]) }, async ({ page, invocations }) => {
      await wait_for_screen(page, 'unlock-screen');
      await unlock_to_early_bird(page);
      // Counted from the unlock itself: the start-up's own calls may be recorded after its screen shows.
      const calls = invocations.map((i) => i.cmd);
      const asked = calls.slice(calls.indexOf('unlock'));
      assert.equal(asked.filter((cmd) => cmd === 'list_entries').length, 1, asked.join(', '));
      assert.ok(asked.indexOf('list_entries') < asked.indexOf('get_settings'), asked.join(', '));
    });
  });

  // A point the core's answers can be made to wait for: `passed` settles once `open` is called.
  function gate() {
    let open;
    const passed = new Promise((resolve) => { open = resolve; });
    return { open, passed };
  }

  // The vault with the early bird, locked; the start-up's first question (is_unlocked) is answered once `asked`
  // has passed, and the unlock's answer goes to the page through `unlock_answer` (at once unless given).
  function start_up_held(asked, unlock_answer = async (answer) => answer) {
    const start_up = { answered: false };
    const prepare = async (core) => {
      await create_and(add_early_bird, ['lock', {}])(core);
      const raw = core.raw.bind(core);
      core.raw = async (cmd, args) => {
        if (cmd === 'is_unlocked') await asked;
        const answer = await raw(cmd, args);
        if (cmd === 'is_unlocked') start_up.answered = true;
        return cmd === 'unlock' ? unlock_answer(answer) : answer;
      };
    };
    return { prepare, start_up };
  }

  // What the start-up does with its answer, it does at once.
  const start_up_acted = (page) => page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));

  test('a password entered before the start-up has asked about the vault opens it once, and it stays open', async (t) => {
    const vault_open = gate();
    const { prepare, start_up } = start_up_held(vault_open.passed);
    await with_page(t, { core: true, prepare }, async ({ page, invocations }) => {
      await until(() => invocations.some((i) => i.cmd === 'is_unlocked'));
      await unlock_to_early_bird(page);
      vault_open.open();
      await until(() => start_up.answered);
      await start_up_acted(page);
      const calls = invocations.map((i) => i.cmd);
      assert.equal(calls.filter((cmd) => cmd === 'list_entries').length, 1, calls.join(', '));
      assert.equal(calls.includes('vault_exists'), false, calls.join(', '));
      assert.deepEqual(await shown_screen(page), ['vault-screen']);
    });
  });

  test('a password still being answered when the start-up learns the vault is open opens it once', async (t) => {
    // the core opens the vault, the start-up hears "unlocked", and only then does the unlock's answer arrive
    const core_unlocked = gate();
    const unlock_answered = gate();
    const { prepare, start_up } = start_up_held(core_unlocked.passed, async (answer) => {
      core_unlocked.open();
      await unlock_answered.passed;
      return answer;
    });
    await with_page(t, { core: true, prepare }, async ({ page, invocations }) => {
      await until(() => invocations.some((i) => i.cmd === 'is_unlocked'));
      await page.fill('#master-password', PASSWORD);
      await page.click('#unlock-btn');
      await until(() => start_up.answered);
      await start_up_acted(page);
      unlock_answered.open();
      await wait_for_screen(page, 'vault-screen');
      await page.waitForFunction(() => document.querySelector('#entry-list .entry-item')?.textContent.includes('Early bird'));
      await start_up_acted(page);
      const calls = invocations.map((i) => i.cmd);
      assert.equal(calls.filter((cmd) => cmd === 'list_entries').length, 1, calls.join(', '));
      assert.deepEqual(await shown_screen(page), ['vault-screen']);
    });
  });

  test('the tray\'s Lock locks the open vault; on the unlock screen it changes nothing', async (t) => {
    await with_page(t, { core: true, prepare: create() }, async ({ page, core, invocations }) => {
      await wait_for_screen(page, 'vault-screen');
      assert.equal(await emit(page, 'tray://lock'), 1);
      await page.waitForFunction(() => !document.getElementById('lock-overlay').classList.contains('hidden'));
      await page.waitForFunction(() => document.activeElement?.id === 'relock-password');
      assert.equal(await core.call('is_unlocked'), false);

      await page.evaluate(async () => (await import('/src/frame/screens.js')).show_unlock_screen());
      await page.fill('#master-password', 'half-typed');
      await emit(page, 'tray://lock');
      await page.waitForFunction(() => document.getElementById('master-password').value === '');
      assert.deepEqual(await shown_screen(page), ['unlock-screen']);
      assert.equal(await is_hidden(page, 'lock-overlay'), true);
      assert.equal(invocations.filter((i) => i.cmd === 'lock').length, 2);
    });
  });

  const focus_cases = [
    { name: 'with both lock flags off nothing happens', settings: {}, locks: false },
    { name: 'with lock on blur the vault locks', settings: { lock_on_blur: true }, locks: true },
    { name: 'with lock on minimise the vault locks too', settings: { lock_on_minimize: true }, locks: true },
  ];
  for (const c of focus_cases) {
    test(`losing focus: ${c.name}`, async (t) => {
      const prepare = create_and(['update_settings', { request: c.settings }]);
      await with_page(t, { core: true, prepare }, async ({ page, core }) => {
        await wait_for_screen(page, 'vault-screen');
        await emit(page, 'window://focus-changed', true);
        await emit(page, 'window://focus-changed', false);
        await page.waitForTimeout(100);
        assert.equal(await is_hidden(page, 'lock-overlay'), !c.locks);
        assert.equal(await core.call('is_unlocked'), !c.locks);
      });
    });
  }

  test('losing focus to the program\'s own file dialog does not lock', async (t) => {
    const prepare = create_and(['update_settings', { request: { lock_on_blur: true } }]);
    await with_page(t, { core: true, prepare }, async ({ page, core }) => {
      await wait_for_screen(page, 'vault-screen');
      await page.evaluate(() => {
        globalThis.__quorixTest.record.hold_dialogs = true;
        import('/src/frame/file_dialogs.js').then((d) => d.choose_file_to_open({ title: 'Pick', multiple: false, filters: [] }));
      });
      await page.waitForFunction(() => globalThis.__quorixTest.record.dialogs.length === 1);
      await emit(page, 'window://focus-changed', false);
      await page.waitForTimeout(100);
      assert.equal(await is_hidden(page, 'lock-overlay'), true);
      await page.evaluate(() => globalThis.__quorixTest.answer_dialog(null));
      await page.waitForTimeout(50);
      await emit(page, 'window://focus-changed', false);
      await page.waitForFunction(() => !document.getElementById('lock-overlay').classList.contains('hidden'));
      assert.equal(await core.call('is_unlocked'), false);
    });
  });

  test('"Forgot password?": backing out keeps the vault; Reset vault deletes it and leads to setup', async (t) => {
    const storage = { quorix_onboarding_done: 'true', quorix_recent_searches: '["gamma"]', quorix_last_unlock: '2026-01-01T00:00:00.000Z' };
    await with_page(t, { core: true, storage, prepare: create_and(['lock', {}]) }, async ({ page, core }) => {
      await wait_for_screen(page, 'unlock-screen');
      await page.fill('#master-password', 'typed');
      await page.click('#forgot-password-btn');
      assert.equal(await is_hidden(page, 'reset-confirm-modal'), false);
      await page.mouse.click(5, 5);
      assert.equal(await is_hidden(page, 'reset-confirm-modal'), true);
      assert.equal(await page.evaluate(() => document.body.classList.contains('modal-open')), false);
      assert.equal(await core.call('vault_exists'), true);

      await page.click('#forgot-password-btn');
      await page.click('#reset-confirm-ok');
      await wait_for_screen(page, 'setup-screen');
      assert.equal(await core.call('vault_exists'), false);
      assert.equal(await value_of(page, 'master-password'), '');
      // the old vault's stored values go, files and all; what a first start keeps stays
      await until(() => page.evaluate(() => globalThis.__quorixTest.record.stored_data_cleared === 1));
      assert.deepEqual(await page.evaluate(() => ({ ...localStorage })), { quorix_onboarding_done: 'true' });
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'setup-password');
    });
  });
});

describe('clipboard clearing', () => {
  test('a copied value is cleared after clipboard_clear_secs, timed from the last copy', async (t) => {
    const prepare = create_and(['update_settings', { request: { clipboard_clear_secs: 5 } }]);
    await with_page(t, { core: true, clock: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      await pause_clock(page);
      const copy = (text) => page.evaluate(async (v) => (await import('/src/shared/clipboard.js')).copy_to_clipboard(v), text);
      assert.equal(await copy('first-secret'), true);
      assert.equal(await text_of(page, 'toast-container'), 'Copied!');
      await page.clock.runFor(4_000);
      await copy('second-secret');
      await page.clock.runFor(4_999);
      assert.equal((await record(page)).clipboard_text, 'second-secret');
      await page.clock.runFor(1);
      const seen = await record(page);
      assert.equal(seen.clipboard_text, '');
      assert.deepEqual(seen.clipboard.map((c) => c.op), ['write', 'write', 'clear']);
    });
  });

  // The program clears a copy still waiting on every way out (the program tests check it); the
  // page's close request only ends it.
  test('a lock carries out a pending clear first; a close request leaves it to the program', async (t) => {
    await with_page(t, { core: true, prepare: create() }, async ({ page, core, invocations }) => {
      await wait_for_screen(page, 'vault-screen');
      const copy = (text) => page.evaluate(async (v) => (await import('/src/shared/clipboard.js')).copy_to_clipboard(v, false), text);
      await copy('secret');
      await page.click('#lock-btn');
      await page.waitForFunction(() => !document.getElementById('lock-overlay').classList.contains('hidden'));
      assert.deepEqual((await record(page)).clipboard.map((c) => c.op), ['write', 'clear']);
      assert.equal(await core.call('is_unlocked'), false);

      await copy('another');
      await emit(page, 'window://close-requested');
      await until(() => invocations.at(-1)?.cmd === 'exit_app');
      assert.deepEqual((await record(page)).clipboard.map((c) => c.op), ['write', 'clear', 'write']);
    });
  });
});

describe('the reveal gate', () => {
  test('with a password to reveal, actions wait for the prompt unless a verification within 30 minutes is remembered', async (t) => {
    const prepare = create_and(
      ['set_view_password', { request: { current_password: null, new_password: 'reveal-pass', confirm_password: 'reveal-pass' } }],
      ['update_settings', { request: { remember_view_password_session: true, lock_timeout_secs: 3600 } }],
    );
    await with_page(t, { core: true, clock: true, prepare }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      await pause_clock(page);
      const gate = (label) => page.evaluate(async (l) => {
        const { require_reveal_password } = await import('/src/shared/reveal_gate.js');
        globalThis.__ran ??= [];
        require_reveal_password(() => globalThis.__ran.push(l));
        return [...globalThis.__ran];
      }, label);
      const verified = () => page.evaluate(async () => (await import('/src/shared/reveal_gate.js')).reveal_password_verified());

      assert.deepEqual(await gate('first'), []);
      assert.equal(await is_hidden(page, 'reveal-prompt-modal'), false);
      await verified();
      assert.deepEqual(await gate('at once'), ['first', 'at once']);
      await page.clock.runFor(29 * 60_000);
      assert.deepEqual(await gate('29 minutes on'), ['first', 'at once', '29 minutes on']);
      await page.clock.runFor(2 * 60_000);
      assert.deepEqual(await gate('31 minutes on'), ['first', 'at once', '29 minutes on']);
      await verified();
      await page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
      assert.deepEqual(await gate('after a lock'), ['first', 'at once', '29 minutes on', '31 minutes on']);
    });
  });

  test('without a password to reveal every action runs at once', async (t) => {
    await with_page(t, { core: true, prepare: create() }, async ({ page }) => {
      await wait_for_screen(page, 'vault-screen');
      const ran = await page.evaluate(async () => {
        const { require_reveal_password } = await import('/src/shared/reveal_gate.js');
        let count = 0;
        require_reveal_password(() => { count += 1; });
        require_reveal_password(() => { count += 1; });
        return count;
      });
      assert.equal(ran, 2);
      assert.equal(await is_hidden(page, 'reveal-prompt-modal'), true);
    });
  });
});
