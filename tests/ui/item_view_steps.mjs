// Steps shared by the browser tests of the authenticator, backup-code and card views: seeding
// the core, opening an item the way the list does, holding or failing one command's answers,
// and reading what the page shows.
import assert from 'node:assert/strict';
import { wait_for_screen } from './harness.mjs';

export const PASSWORD = 'Correct-Horse-42';

// prepare for with_page: a vault, then the given calls (each [cmd, args]).
export const vault_with = (...calls) => async (core) => {
  await core.call('create_vault', { request: { password: PASSWORD } });
  for (const [cmd, args] of calls) await core.call(cmd, args);
};

const LISTS = { totp: 'totp_entries', backupCodes: 'backup_code_entries', cards: 'cards' };

// waitForFunction does not wait for a promise, so the state a test waits on is reached without
// an import: as globalThis.__state (the page's own FrontEndState).
export async function expose_state(page) {
  await page.evaluate(async () => { globalThis.__state = (await import('/src/frame/state.js')).state; });
}

export async function wait_for_state(page, predicate, arg) {
  await expose_state(page);
  await page.waitForFunction(predicate, arg);
}

// Shows the section as the sidebar does and opens its item with the given id (the first one
// when none is given) as a row click does; answers the id.
export async function open_item(page, section, id = null) {
  await wait_for_screen(page, 'vault-screen');
  await wait_for_state(page, (list) => globalThis.__state[list].length > 0, LISTS[section]);
  return page.evaluate(async ([s, list, wanted]) => {
    const { state } = await import('/src/frame/state.js');
    if (state.section !== s) {
      state.section = s;
      (await import('/src/vault/render_section.js')).render_section();
    }
    const chosen = wanted ?? state[list][0].id;
    (await import('/src/vault/selection.js')).select_item(s, chosen);
    return chosen;
  }, [section, LISTS[section], id]);
}

export async function show_section(page, section) {
  await page.evaluate(async (s) => {
    (await import('/src/frame/state.js')).state.section = s;
    (await import('/src/vault/render_section.js')).render_section();
  }, section);
}

// Until the test answers them, calls of cmd wait in globalThis.__held (each { args, answer,
// fail, pass }); other commands go on to the core.
export async function hold_answers(page, cmd) {
  await page.evaluate((held_cmd) => {
    const host = globalThis.__QUORIX__;
    const real = host.invoke.bind(host);
    globalThis.__held = [];
    host.invoke = (c, args) => (c !== held_cmd ? real(c, args) : new Promise((resolve, reject) => {
      globalThis.__held.push({ args, answer: resolve, fail: reject, pass: () => real(c, args).then(resolve, reject) });
    }));
  }, cmd);
}

export const held_count = (page) => page.evaluate(() => globalThis.__held.length);

// The core's answer to cmd becomes a failure with this text, until the page reloads.
export async function fail_command(page, cmd, text) {
  await page.evaluate(([failing, message]) => {
    const host = globalThis.__QUORIX__;
    const real = host.invoke.bind(host);
    host.invoke = (c, args) => (c === failing ? Promise.reject(message) : real(c, args));
  }, [cmd, text]);
}

// Every command the page sent before this one has reached the test's spy when it answers.
export async function settle(page) {
  await page.evaluate(async () => (await import('/src/frame/command_client.js')).is_unlocked());
}

export const count_calls = (invocations, cmd) => invocations.filter((i) => i.cmd === cmd).length;
export const last_call = (invocations, cmd) => invocations.filter((i) => i.cmd === cmd).at(-1);

export const text_of = (page, selector) => page.$eval(selector, (node) => node.textContent);
export const is_hidden = (page, selector) => page.$eval(selector, (node) => node.classList.contains('hidden'));
export const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
export const clipboard_writes = async (page) =>
  (await record(page)).clipboard.filter((c) => c.op === 'write').map((c) => c.text);
export const toast = (page) => page.evaluate(() => {
  const node = document.getElementById('toast-container');
  return { text: node.textContent, type: [...node.classList].find((c) => c.startsWith('toast-') && c !== 'toast-visible' && c !== 'toast-container') };
});
export const wait_for_toast = (page, text) => page.waitForFunction((t) => document.getElementById('toast-container').textContent === t, text);

// From here on the page's timers run only when the test moves the clock.
export async function pause_clock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

export const state_of = (page, field) =>
  page.evaluate(async (f) => (await import('/src/frame/state.js')).state[f], field);

// Answers the reveal gate the way the password-to-reveal prompt does once the password checked.
export async function pass_reveal_gate(page) {
  assert.equal(await is_hidden(page, '#reveal-prompt-modal'), false, 'the gate asked for the password to reveal');
  await page.evaluate(async () => {
    document.getElementById('reveal-prompt-modal').classList.add('hidden');
    (await import('/src/shared/reveal_gate.js')).reveal_password_verified();
  });
}

export async function lock_and_unlock(page, between = async () => {}) {
  await page.click('#lock-btn');
  await page.waitForFunction(() => !document.getElementById('lock-overlay').classList.contains('hidden'));
  await between();
  await page.fill('#relock-password', PASSWORD);
  await page.click('#relock-btn');
  await page.waitForFunction(() => document.getElementById('lock-overlay').classList.contains('hidden'));
}
