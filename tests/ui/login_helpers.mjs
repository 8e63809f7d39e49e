// Helpers shared by the login view and login editor suites: a vault seeded with logins, opening
// one the way a click does, reading the detail and the toast, and holding core answers.
import { until, wait_for_screen } from './harness.mjs';

export const MASTER = 'Correct-Horse-42';
export const VIEW_PASSWORD = 'View-Pass-77';
export const MASK = '••••••••';

// A prepare step: a vault with these logins (add_entry requests), after any extra commands.
export function vault_with(entries, ...commands) {
  return async (core) => {
    await core.call('create_vault', { request: { password: MASTER } });
    for (const [cmd, args] of commands) await core.call(cmd, args);
    for (const request of entries) await core.call('add_entry', { request });
  };
}

export const with_view_password = ['set_view_password', { request: { new_password: VIEW_PASSWORD, confirm_password: VIEW_PASSWORD } }];

export async function ids_by_title(core) {
  const { entries } = await core.call('list_entries');
  return Object.fromEntries(entries.map((e) => [e.title, e.id]));
}

// Dialogs then open without their animation, so clicks need not wait for them to settle.
export async function open_vault(page) {
  await wait_for_screen(page, 'vault-screen');
  await until(() => page.evaluate(async () => (await import('/src/frame/state.js')).state.entries.length > 0));
  await page.evaluate(() => { document.documentElement.dataset.reducedMotion = 'true'; });
}

// Selects the login as a click on its row does and waits for its full record to be drawn.
export async function open_login(page, id) {
  await page.evaluate(async (i) => (await import('/src/vault/selection.js')).select_entry(i), id);
  await until(() => page.evaluate(async (i) => {
    const shown = (await import('/src/detail/shown_entry.js')).shown_entry();
    return shown?.id === i && !shown.partial
      && document.getElementById('detail-panel').dataset.entryId === i;
  }, id));
}

// Draws a record straight into the panel (a list record marked partial, or one the core cannot hold).
export function draw_record(page, record) {
  return page.evaluate(async (r) => (await import('/src/items/login_detail.js')).render_entry_detail(r), record);
}

export function list_record(page, id) {
  return page.evaluate(async (i) => (await import('/src/frame/state.js')).state.entries.find((e) => e.id === i), id);
}

export function set_state(page, fields) {
  return page.evaluate(async (f) => Object.assign((await import('/src/frame/state.js')).state, f), fields);
}

export function get_state(page, name) {
  return page.evaluate(async (n) => (await import('/src/frame/state.js')).state[n], name);
}

export const record = (page) => page.evaluate(() => globalThis.__quorixTest.record);
export const clipboard_writes = async (page) => (await record(page)).clipboard.filter((c) => c.op === 'write').map((c) => c.text);

// The toast shown since the last clear_toast, as [type, text], or null.
export function clear_toast(page) {
  return page.evaluate(() => { const c = document.getElementById('toast-container'); c.textContent = ''; c.className = 'toast-container'; });
}
export function toast(page) {
  return page.evaluate(() => {
    const c = document.getElementById('toast-container');
    const type = [...c.classList].find((k) => /^toast-(success|error|info)$/.test(k));
    return c.textContent ? [type?.slice(6) ?? null, c.textContent] : null;
  });
}

export const count_calls = (invocations, cmd) => invocations.filter((i) => i.cmd === cmd).length;

// From here on the named commands wait until release_held; every other command goes through.
export function hold_commands(page, ...commands) {
  return page.evaluate((names) => {
    const host = globalThis.__QUORIX__;
    const real = host.invoke.bind(host);
    const held = [];
    globalThis.__held = held;
    host.invoke = (cmd, args) => (names.includes(cmd)
      ? new Promise((resolve, reject) => held.push(() => real(cmd, args).then(resolve, reject)))
      : real(cmd, args));
  }, commands);
}

export function release_held(page) {
  return page.evaluate(() => { for (const release of globalThis.__held.splice(0)) release(); });
}

// The prompt of the password to reveal belongs to its own dialog; here it is answered as if the
// password had verified, and its overlay put away.
export function answer_reveal_prompt(page) {
  return page.evaluate(async () => {
    document.getElementById('reveal-prompt-modal').classList.add('hidden');
    (await import('/src/shared/reveal_gate.js')).reveal_password_verified();
  });
}

export function is_reveal_prompt_open(page) {
  return page.evaluate(() => !document.getElementById('reveal-prompt-modal').classList.contains('hidden'));
}

// From here on the page's time moves only when the test moves it.
export async function pause_clock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

export function lock_page(page) {
  return page.evaluate(async () => (await import('/src/way_in/locking.js')).lock_front_end());
}


export { until };
